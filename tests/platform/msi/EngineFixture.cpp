// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <algorithm>

// Gives each package test an engine whose registry lies in a temporary folder, and the means to
// compare that folder before and after. SetUp points the environment variable at the folder before
// it creates the engine, and TearDown removes the variable again. While it works, the engine calls
// answer(), which records each message and decides whether the engine goes on, so a test steers an
// install through the fixture's fields and reads the outcome from m_messages. Links are recorded
// by their target and files by a digest, so a snapshot shows a changed content as well as a
// changed name.
std::vector<std::string> snapshot(const QString& root, bool filesOnly)
{
    std::vector<std::string> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next().mid(root.size());
        // Has to come before the folder test, because isDir() follows links and a link to a folder
        // would be listed as that folder.
        if (it.fileInfo().isSymLink()) {
            entries.push_back(path.toStdString() + " -> " + it.fileInfo().symLinkTarget().toStdString());
            continue;
        }
        if (it.fileInfo().isDir()) {
            if (!filesOnly)
                entries.push_back(path.toStdString() + "/");
            continue;
        }
        const QByteArray content = readFile(it.filePath());
        entries.push_back(path.toStdString() + " "
                          + QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex().toStdString());
    }
    // QDirIterator promises no order, and two snapshots are compared element by element.
    std::sort(entries.begin(), entries.end());
    return entries;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // The marker keeps a missing file distinct from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(content);
}

void PackageEngineTest::SetUp()
{
    qputenv("ZINTRO_REGISTRY_ROOT", m_root.filePath(QStringLiteral("registry")).toUtf8());
    restartEngine();
}

void PackageEngineTest::TearDown()
{
    qunsetenv("ZINTRO_REGISTRY_ROOT");
}

void PackageEngineTest::restartEngine()
{
    // Destroys the old engine first. Assigning alone would build the new one while the old one
    // still had the same data open.
    m_engine.reset();
    m_engine = std::make_unique<msi::PackageEngine>(msi::PackageEngine::machineDataFolder());
    m_engine->setExternalUi([this](std::uint32_t type, const QString& text) { return answer(type, text); }, 0x75CF);
}

int PackageEngineTest::answer(std::uint32_t type, const QString& text)
{
    // Recorded before the hook runs, so the hook finds the current message at m_messages.back().
    m_messages.push_back({type, text});
    if (m_onMessage)
        m_onMessage(type);
    // With 3 the first two progress messages pass and every one from the third on is cancelled; 0
    // never cancels. The type is masked because it carries further bits beside the kind.
    if ((type & msi::kMessageKindMask) == msi::MessageProgress && m_cancelAtProgress > 0
        && ++m_progressSeen >= m_cancelAtProgress)
        return int(msi::IdCancel);
    if ((type & msi::kMessageKindMask) == msi::MessageError)
        return m_errorAnswer;
    return int(msi::IdOk);
}

QString PackageEngineTest::package(const QString& name, const testpackages::PackageRecipe& recipe)
{
    const QString path = m_root.filePath(name);
    testpackages::writePackage(path, recipe);
    return path;
}

QString PackageEngineTest::installArgs() const
{
    return QStringLiteral("INSTALLDIR=\"") + target() + QStringLiteral("\" EXTUI=1");
}

QString PackageEngineTest::file(const QString& relative) const
{
    return QDir(target()).filePath(relative);
}

QString PackageEngineTest::productProperty(const QString& code, const QString& property) const
{
    QString value;
    return m_engine->productInfo(code, property, value) == msi::Success ? value : QStringLiteral("<none>");
}

msi::MsiResult PackageEngineTest::uninstall(const QString& productCode)
{
    // There is no separate removal call: a product is uninstalled by setting its state to absent.
    return m_engine->configureProduct(productCode, msi::kInstallLevelDefault, msi::StateAbsent,
                                      QStringLiteral("EXTUI=1"));
}

int PackageEngineTest::count(std::uint32_t kind) const
{
    return int(std::count_if(m_messages.begin(), m_messages.end(),
                             [kind](const Message& m) { return (m.type & msi::kMessageKindMask) == kind; }));
}

bool PackageEngineTest::sawErrorNaming(const QString& text) const
{
    return std::any_of(m_messages.begin(), m_messages.end(), [&text](const Message& m) {
        return (m.type & msi::kMessageKindMask) == msi::MessageError && m.text.contains(text);
    });
}
