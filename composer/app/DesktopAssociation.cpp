// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/app/DesktopAssociation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QXmlStreamWriter>

namespace {

// The entry's own key that holds the default it replaced; it also marks the entry as ours.
const QString kReplacedKey = QStringLiteral("X-Zintro-Replaced-Default");
const QString kDefaultGroup = QStringLiteral("[Default Applications]");
// The tools are small scripts; one that hangs must not hang the composer.
constexpr int kToolTimeoutMs = 10000;

QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString mimeType()
{
    return QString::fromLatin1(DesktopAssociation::kMimeType);
}

QString entryName()
{
    return QString::fromLatin1(DesktopAssociation::kEntryName);
}

// The tool's standard output, trimmed; nothing when it is missing or fails.
std::optional<QString> runTool(const QString& name, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty())
        return std::nullopt;
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(kToolTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// A desktop file id as xdg-mime hands it out; anything else is not passed on.
bool isDesktopFileId(const QString& id)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9._-]+\\.desktop$"));
    return pattern.match(id).hasMatch();
}

// A string value of a desktop entry: backslash, line breaks and tabs escaped.
QString escapeValue(QString text)
{
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'\n', QStringLiteral("\\n"));
    text.replace(u'\t', QStringLiteral("\\t"));
    text.replace(u'\r', QStringLiteral("\\r"));
    return text;
}

// One argument of an Exec key: quoted when it holds anything but plain path characters, with
// the characters that stay special inside quotes escaped; "%" doubled so it is no field code.
QString execArgument(const QString& argument)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9/._+-]+$"));
    QString text = argument;
    text.replace(u'%', QStringLiteral("%%"));
    if (plain.match(argument).hasMatch())
        return text;
    static const QRegularExpression special(QStringLiteral("([\"`$\\\\])"));
    text.replace(special, QStringLiteral("\\\\1"));
    return u'"' + text + u'"';
}

// QSaveFile writes through a symbolic link; that is right for the user's mimeapps.list, which
// may be a link on purpose, but a link planted where our own files go is replaced instead.
bool writeAtomically(const QString& path, const QByteArray& bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

bool writeOwnFile(const QString& path, const QByteArray& bytes)
{
    if (QFileInfo(path).isSymLink() && !QFile::remove(path))
        return false;
    return writeAtomically(path, bytes);
}

QString readText(const QString& path)
{
    QFile file(path);
    // An entry or mimeapps.list is a few KB; a bigger one is not what we wrote.
    constexpr qint64 kMaxBytes = 1 << 20;
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(kMaxBytes));
}

// The value of `key` in the entry's main group; nothing when the key is missing.
std::optional<QString> entryValue(const QString& entry, const QString& key)
{
    for (const QString& line : entry.split(u'\n')) {
        if (line.startsWith(u'[') && line != QStringLiteral("[Desktop Entry]"))
            break;
        if (line.startsWith(key + u'='))
            return line.mid(key.size() + 1).trimmed();
    }
    return std::nullopt;
}

// Takes the composer out of the MIME type's line of [Default Applications] in mimeapps.list,
// keeping every other handler and line as it was.
void removeOwnDefault()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                         + QStringLiteral("/mimeapps.list");
    const QString text = readText(path);
    if (text.isEmpty())
        return;
    QStringList lines = text.split(u'\n');
    bool inDefaults = false;
    bool changed = false;
    const QString prefix = mimeType() + u'=';
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.startsWith(u'[')) {
            inDefaults = line.trimmed() == kDefaultGroup;
            continue;
        }
        if (!inDefaults || !line.startsWith(prefix))
            continue;
        QStringList handlers = line.mid(prefix.size()).split(u';', Qt::SkipEmptyParts);
        if (handlers.removeAll(entryName()) == 0)
            continue;
        changed = true;
        if (handlers.isEmpty())
            lines.removeAt(i--);
        else
            lines[i] = prefix + handlers.join(u';') + u';';
    }
    if (changed)
        writeAtomically(path, lines.join(u'\n').toUtf8());
}

void updateCaches()
{
    runTool(QStringLiteral("update-mime-database"), {dataHome() + QStringLiteral("/mime")});
    runTool(QStringLiteral("update-desktop-database"), {dataHome() + QStringLiteral("/applications")});
}

} // namespace

DesktopAssociation::DesktopAssociation(QString programPath, QString description, std::vector<Verb> verbs)
    : m_programPath(std::move(programPath)), m_description(std::move(description)), m_verbs(std::move(verbs))
{
}

QString DesktopAssociation::entryPath()
{
    return dataHome() + QStringLiteral("/applications/") + entryName();
}

QString DesktopAssociation::mimePackagePath()
{
    return dataHome() + QStringLiteral("/mime/packages/Zintro.xml");
}

QString DesktopAssociation::queryDefault()
{
    return runTool(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType()})
        .value_or(QString());
}

QString DesktopAssociation::execLine(QChar letter) const
{
    return QStringLiteral("Exec=") + escapeValue(execArgument(m_programPath)) + QStringLiteral(" /") + letter
           + QStringLiteral(" %f\n");
}

QString DesktopAssociation::entryText(const QString& replacedDefault) const
{
    QStringList actions;
    for (const Verb& verb : m_verbs)
        actions << verb.action;
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=Zintro\n");
    text += QStringLiteral("Comment=") + escapeValue(m_description) + u'\n';
    if (!m_verbs.empty())
        text += execLine(m_verbs.front().letter);
    text += QStringLiteral("Terminal=false\nNoDisplay=true\nMimeType=") + mimeType() + QStringLiteral(";\n");
    text += QStringLiteral("Actions=") + actions.join(u';') + QStringLiteral(";\n");
    text += kReplacedKey + u'=' + replacedDefault + u'\n';
    for (const Verb& verb : m_verbs) {
        text += QStringLiteral("\n[Desktop Action ") + verb.action + QStringLiteral("]\n");
        text += QStringLiteral("Name=") + escapeValue(verb.displayName) + u'\n';
        text += execLine(verb.letter);
    }
    return text;
}

bool DesktopAssociation::install() const
{
    // Only a path and switches go into the command: a program path with a line break cannot be
    // written as one.
    if (m_programPath.isEmpty() || m_programPath.contains(u'\n') || m_programPath.contains(u'\r'))
        return false;
    QString replaced = entryValue(readText(entryPath()), kReplacedKey).value_or(QString());
    const QString current = queryDefault();
    if (current != entryName() && isDesktopFileId(current))
        replaced = current;
    if (!isDesktopFileId(replaced))
        replaced.clear();
    if (!writeOwnFile(entryPath(), entryText(replaced).toUtf8()))
        return false;

    QByteArray mime;
    QXmlStreamWriter xml(&mime);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    xml.writeStartElement(QStringLiteral("mime-info"));
    xml.writeStartElement(QStringLiteral("mime-type"));
    xml.writeAttribute(QStringLiteral("type"), mimeType());
    xml.writeTextElement(QStringLiteral("comment"), m_description);
    xml.writeEmptyElement(QStringLiteral("glob"));
    xml.writeAttribute(QStringLiteral("pattern"), QStringLiteral("*.mms"));
    xml.writeEndDocument();
    writeOwnFile(mimePackagePath(), mime);
    updateCaches();
    runTool(QStringLiteral("xdg-mime"), {QStringLiteral("default"), entryName(), mimeType()});
    return true;
}

void DesktopAssociation::uninstall() const
{
    const QString entry = readText(entryPath());
    const std::optional<QString> replaced = entryValue(entry, kReplacedKey);
    if (!replaced)
        return;
    if (queryDefault() == entryName()) {
        if (isDesktopFileId(*replaced) && *replaced != entryName())
            runTool(QStringLiteral("xdg-mime"), {QStringLiteral("default"), *replaced, mimeType()});
        else
            removeOwnDefault();
    }
    QFile::remove(entryPath());
    QFile::remove(mimePackagePath());
    updateCaches();
}

void DesktopAssociation::apply(bool associated) const
{
    if (associated)
        install();
    else
        uninstall();
}
