// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/config/CommandLine.h"

#include "installer/config/Configuration.h"
#include "installer/config/internal/DecimalText.h"

#include <QFile>

#include <climits>

namespace commandline {
namespace {

// Turns installer options of the form /NAME or /NAME="a;b" into configuration settings. Options
// come either from one command line string, scanned by the tokenizer, or from separate arguments,
// cut by SplitArgument; both feed a name and its values to ApplyOption, which checks them before
// storing. The two parsers differ in strictness: the tokenizer demands quotes around values,
// SplitArgument does not. The letters below are the ones /SILENT accepts, in any order and number.
const QString kSilentLetters = QStringLiteral("1SGWLRPFCE");
const QString kMsiDisableLetters = QStringLiteral("DIULS");

bool onlyLetters(const QString& text, const QString& allowed)
{
    for (const QChar c : text) {
        if (!allowed.contains(c))
            return false;
    }
    return true;
}

} // namespace

CommandLineTokenizer::CommandLineTokenizer(QString commandLine) : m_text(std::move(commandLine)) {}

// Returns the number of values, 0 for a bare option. Text before the next slash is skipped. For
// /EXCLUDE="a;;b" /X the first call gives EXCLUDE with a and b, returns 2 and stops after the
// closing quote; the second gives X and 0.
int CommandLineTokenizer::TokenizeOption(QString& name, QStringList& values)
{
    name.clear();
    values.clear();
    const qsizetype slash = m_text.indexOf(QLatin1Char('/'), m_position);
    if (slash < 0)
        return kNoMoreOptions;
    qsizetype i = slash + 1;
    // A slash does not end a name: /A/B is one option named A/B.
    while (i < m_text.size() && m_text[i] != QLatin1Char('=') && !m_text[i].isSpace())
        ++i;
    name = m_text.mid(slash + 1, i - slash - 1);
    if (i >= m_text.size() || m_text[i] != QLatin1Char('=')) {
        m_position = i + 1;
        return 0;
    }
    ++i;
    if (i >= m_text.size() || m_text[i] != QLatin1Char('"')) {
        // An "=" without an opening quote ends the whole scan, so options after it are not read
        // either.
        m_position = m_text.size();
        return kNoMoreOptions;
    }
    ++i;
    QString value;
    for (;; ++i) {
        if (i >= m_text.size()) {
            // No closing quote: the text after the last ";" is no value.
            m_position = i;
            return static_cast<int>(values.size());
        }
        const QChar c = m_text[i];
        if (c == QLatin1Char('"') || c == QLatin1Char(';')) {
            if (!value.isEmpty())
                values.append(value);
            value.clear();
            if (c == QLatin1Char('"')) {
                m_position = i + 1;
                return static_cast<int>(values.size());
            }
            // Checked at each ";", so a list that already holds kMaxValues values may end with the
            // quote but not with another ";".
            if (values.size() == kMaxValues) {
                m_position = m_text.size();
                return kTooManyValues;
            }
            continue;
        }
        value += c;
    }
}

// Takes one argument that is already separated, so /LOG=ON and /LOG="ON" give the same value. Only
// a matching outer pair of quotes is removed.
int SplitArgument(const QString& argument, QString& name, QStringList& values)
{
    name.clear();
    values.clear();
    if (!argument.startsWith(QLatin1Char('/')))
        return kNotAnOption;
    qsizetype i = 1;
    while (i < argument.size() && argument[i] != QLatin1Char('=') && !argument[i].isSpace())
        ++i;
    name = argument.mid(1, i - 1);
    if (i >= argument.size() || argument[i] != QLatin1Char('='))
        return 0;
    QString list = argument.mid(i + 1);
    if (list.size() >= 2 && list.startsWith(QLatin1Char('"')) && list.endsWith(QLatin1Char('"')))
        list = list.mid(1, list.size() - 2);
    // Empty parts are dropped before counting, so a trailing ";" after the last allowed value does
    // no harm here.
    for (const QString& value : list.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (values.size() == kMaxValues)
            return kTooManyValues;
        values.append(value);
    }
    return static_cast<int>(values.size());
}

bool ValidateTarget(const QString& path)
{
    // The file system takes any name but one with a NUL, a component over NAME_MAX bytes or a
    // whole path over PATH_MAX bytes.
    if (path.contains(QChar(u'\0')))
        return false;
    // The limits count bytes, not characters, so the path is measured in its file system encoding.
    const QByteArray encoded = QFile::encodeName(path);
    // PATH_MAX includes the closing NUL, hence ">="; NAME_MAX does not, so a component of exactly
    // that length passes.
    if (encoded.size() >= PATH_MAX)
        return false;
    for (const QByteArray& component : encoded.split('/')) {
        if (component.size() > NAME_MAX)
            return false;
    }
    return true;
}

bool ValidateSilent(const QString& letters)
{
    return onlyLetters(letters, kSilentLetters);
}

bool ValidateMsiDisable(const QString& letters)
{
    return onlyLetters(letters, kMsiDisableLetters);
}

} // namespace commandline

// Returns how many options were accepted. A refused option is skipped and the scan goes on; a
// negative result from the tokenizer ends it.
int CConfiguration::ParseCommandLine(const QString& commandLine)
{
    commandline::CommandLineTokenizer tokenizer(commandLine);
    int applied = 0;
    QString name;
    QStringList values;
    while (tokenizer.TokenizeOption(name, values) >= 0) {
        if (ApplyOption(name, values))
            ++applied;
    }
    return applied;
}

int CConfiguration::ParseArguments(const QStringList& arguments)
{
    int applied = 0;
    QString name;
    QStringList values;
    for (const QString& argument : arguments) {
        const int count = commandline::SplitArgument(argument, name, values);
        // Arguments without a leading slash are passed over, while a negative count for an option
        // stops the loop and keeps what was applied before.
        if (count == commandline::kNotAnOption)
            continue;
        if (count < 0)
            break;
        if (ApplyOption(name, values))
            ++applied;
    }
    return applied;
}

// True means the option was accepted, which includes some that change nothing. Names match by
// exact case, and unknown ones give false.
bool CConfiguration::ApplyOption(const QString& name, const QStringList& values)
{
    using namespace commandline;
    if (name.isEmpty())
        return true;
    const bool hasValue = !values.isEmpty();
    const QString first = hasValue ? values.front() : QString();

    if (name == QLatin1String("TARGET")) {
        // A bare /TARGET empties the folder without setting the command line flag.
        if (!hasValue) {
            m_targetFolder.clear();
            return true;
        }
        if (!ValidateTarget(first))
            return false;
        m_targetFolder = first;
        m_targetFromCommandLine = true;
        return true;
    }
    if (name == QLatin1String("X")) {
        m_xGiven = true;
        m_xValue = first;
        return true;
    }
    if (name == QLatin1String("MAINTENANCE")) {
        // With a value the option is accepted but has no effect.
        if (!hasValue)
            m_maintenance = true;
        return true;
    }
    if (name == QLatin1String("UNPACK")) {
        // A bare /UNPACK is valid and leaves the folder empty; m_unpackGiven tells that apart from
        // no option at all.
        if (hasValue && !ValidateTarget(first))
            return false;
        m_unpackGiven = true;
        m_unpackFolder = first;
        return true;
    }
    if (name == QLatin1String("TEST"))
        return true;

    // Every other option needs a value.
    if (!hasValue)
        return false;
    if (name == QLatin1String("SILENT")) {
        if (!ValidateSilent(first))
            return false;
        m_silentMode = first;
        return true;
    }
    if (name == QLatin1String("LANG")) {
        m_defaultLanguage = static_cast<std::uint32_t>(leadingDecimal(first));
        return true;
    }
    if (name == QLatin1String("LOG")) {
        if (first != QLatin1String("OFF") && first != QLatin1String("ON"))
            return false;
        m_loggingOff = first == QLatin1String("OFF");
        return true;
    }
    if (name == QLatin1String("MSI_DISABLE")) {
        if (!ValidateMsiDisable(first))
            return false;
        m_msiDisable = first;
        return true;
    }
    if (name == QLatin1String("EXCLUDE")) {
        for (const QString& package : values)
            ExcludePackage(package);
        return true;
    }
    if (name == QLatin1String("DISABLE")) {
        // Unknown names are passed over: "AUTORUN;OTHER" turns off autorun and still counts as
        // applied.
        for (const QString& what : values) {
            if (what == QLatin1String("AUTORUN"))
                m_autorunDisabled = true;
            else if (what == QLatin1String("WEBUPDATE"))
                m_webUpdate.enabled = false;
        }
        return true;
    }
    if (name == QLatin1String("MSI_CUSTOM_OPTIONS"))
        return applyCustomOptions(values);
    if (name == QLatin1String("REINSTALLMODE")) {
        if (values.size() != 1)
            return false;
        m_reinstallMode = first;
        return true;
    }
    return false;
}

// One value sets the options common to all packages; two are a package name and its own options.
// The package must already be in the configuration, so its definitions have to be loaded before
// the command line is applied.
bool CConfiguration::applyCustomOptions(const QStringList& values)
{
    if (values.size() == 1) {
        m_commonCustomOptions = values.front();
        return true;
    }
    if (values.size() != 2)
        return false;
    CPackageInfo* package = FindPackage(values.front());
    if (!package)
        return false;
    package->customOptions = values.back();
    return true;
}
