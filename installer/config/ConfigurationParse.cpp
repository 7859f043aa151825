// SPDX-License-Identifier: GPL-3.0-or-later
// The file format of "Configuration.icf": sections, KEY=value lines and the value syntaxes.
#include "installer/config/Configuration.h"

#include "installer/config/TextReader.h"
#include "installer/config/internal/DecimalText.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace {

// A braced GUID and no more.
constexpr qsizetype kGuidLength = 38;

// Section names are compared as written, after sectionName has dropped the number. Unlike the keys
// they are not upper-cased, so "[msi1]" is an unknown section.
const QString kGeneral = QStringLiteral("GENERAL");
const QString kAutostart = QStringLiteral("AUTOSTART");
const QString kTeaser = QStringLiteral("TEASER");
const QString kPackage = QStringLiteral("MSI");
const QString kBlockingProduct = QStringLiteral("BLOCKING PRODUCT");
const QString kRequiredProduct = QStringLiteral("REQUIRED PRODUCT");
const QString kWebUpdate = QStringLiteral("WEB UPDATE");

bool isComment(const QString& line)
{
    // Counts only at the start of a line, so the "//" inside a value such as a web address stays
    // part of that value.
    return line.startsWith(QLatin1String("//"));
}

bool isSectionHeader(const QString& line)
{
    return line.startsWith(QLatin1Char('['));
}

// The text between the first and the last character, without trailing decimal digits:
// "[MSI12]" is the section "MSI".
QString sectionName(const QString& header)
{
    // "[MSI12]" has 7 characters; the 5 in the middle are "MSI12", and the loop then removes "2"
    // and "1". The number is not kept anywhere: packages are numbered by their order in the file,
    // so a "[MSI7]" that comes first is package 0.
    QString name = header.mid(1, header.size() - 2);
    while (!name.isEmpty() && name.back() >= QLatin1Char('0') && name.back() <= QLatin1Char('9'))
        name.chop(1);
    return name;
}

std::int32_t toInt32(const QString& text)
{
    // Clamped rather than cut off, so a parsed 3000000000 becomes 2147483647 and not a negative
    // number.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(leadingDecimal(text), std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
}

std::uint32_t toLcid(const QString& text)
{
    // Unlike toInt32 this does not clamp; a number beyond 32 bits keeps its low 32 bits.
    return static_cast<std::uint32_t>(leadingDecimal(text));
}

bool isSet(const QString& value)
{
    // Exactly "1" and nothing else: "true", "yes" and "01" all count as not set.
    return value == QLatin1String("1");
}

QString bracedGuid(const QString& value)
{
    // Both braces are added when the opening one is missing. Text after the 38th character is then
    // cut, so "{GUID} remark" leaves the GUID alone. The digits are not checked here; Load does
    // that for the main package, whose GUID becomes a folder name.
    const QString braced = value.startsWith(QLatin1Char('{')) ? value : QLatin1Char('{') + value + QLatin1Char('}');
    return braced.left(kGuidLength);
}

// "1033,,1031": each "," ends one number, an empty number is 0, other characters are skipped.
std::vector<std::uint32_t> languageList(const QString& value)
{
    std::vector<std::uint32_t> languages;
    std::uint32_t current = 0;
    // True while digits have been read that no "," has ended yet. It lets "1033,1031" deliver its
    // last number, while "1033," gives one entry and not an extra 0.
    bool pending = false;
    for (const QChar c : value) {
        if (c == QLatin1Char(',')) {
            languages.push_back(current);
            current = 0;
            pending = false;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            current = current * 10 + static_cast<std::uint32_t>(c.unicode() - u'0');
            pending = true;
        }
    }
    if (pending)
        languages.push_back(current);
    return languages;
}

// "r,g,b" with at most three digits each, as a COLORREF (red in the low byte).
std::uint32_t fontColor(const QString& value)
{
    // A channel that the text does not give stays 0, so "255" alone is pure red.
    std::uint32_t channels[3] = {0, 0, 0};
    int channel = 0;
    int digits = 0;
    for (const QChar c : value) {
        if (c == QLatin1Char(',')) {
            // The third "," ends the scan before `channel` could index past the array; anything
            // after the blue value is ignored.
            if (++channel == 3)
                break;
            digits = 0;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9') && digits < 3) {
            channels[channel] = channels[channel] * 10 + static_cast<std::uint32_t>(c.unicode() - u'0');
            ++digits;
        }
    }
    // "255,128,0" gives 0x0080FF. The mask keeps a number above 255 from spilling into the next
    // channel: 300 is stored as 44.
    return (channels[0] & 0xFF) | (channels[1] & 0xFF) << 8 | (channels[2] & 0xFF) << 16;
}

// "/L" followed by letters, up to a blank or the end; the Windows Installer's INSTALLLOGMODE.
LogMode logMode(const QString& value)
{
    LogMode mode;
    const QString text = value.toUpper();
    // Only the first "/" is looked at. In "/Q /L*V" it is followed by "Q", so the result is the
    // default mode without any bits.
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    if (slash < 0 || slash + 1 >= text.size() || text[slash + 1] != QLatin1Char('L'))
        return mode;
    // Stops at the first blank, so in "/L*V setup.log" the letters of the file name add no bits.
    // The bits are combined with OR, which makes order and repetition of the letters irrelevant.
    for (qsizetype i = slash + 2; i < text.size() && !text[i].isSpace(); ++i) {
        switch (text[i].unicode()) {
        case u'M': mode.bits |= 0x1; break;
        case u'E': mode.bits |= 0x2; break;
        case u'W': mode.bits |= 0x4; break;
        case u'U': mode.bits |= 0x8; break;
        case u'I': mode.bits |= 0x10; break;
        case u'O': mode.bits |= 0x80; break;
        case u'A': mode.bits |= 0x100; break;
        case u'R': mode.bits |= 0x200; break;
        case u'P': mode.bits |= 0x400; break;
        case u'C': mode.bits |= 0x840; break;
        case u'V': mode.bits |= 0x1000; break;
        case u'X': mode.bits |= 0x2000; break;
        // Does not cover "V" and "X", which have to be named as well: "/L*" gives 0xFDF and "/L*V"
        // gives 0x1FDF.
        case u'*': mode.bits |= 0xFDF; break;
        case u'+': mode.append = true; break;
        default: break;
        }
    }
    return mode;
}

// Reads the key lines of one section until the next section header, which is stepped back
// over for the dispatcher. Keys come upper-cased; values verbatim.
void readKeys(CTextReader& reader, const std::function<void(const QString&, const QString&)>& apply)
{
    QString line;
    // Ends at the next header or when the reader has no more lines. `apply` is called once per
    // usable line in file order, so for a plain setting the last of several equal keys wins.
    while (reader.ReadLine(line)) {
        if (isComment(line))
            continue;
        if (isSectionHeader(line)) {
            // The header has already been consumed here. Without this step Parse would miss it and
            // drop the whole section that follows.
            reader.UnreadLine();
            return;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // A line without "=" or with nothing after it is skipped, so "KEY=" cannot clear a
        // setting; the default or the earlier value stays.
        if (equals < 0 || equals == line.size() - 1)
            continue;
        // Split at the first "=", so the value may hold more of them: "COMMANDLINE=app.exe A=B"
        // passes "app.exe A=B". Blanks before the "=" stay in the key, and such a key matches no
        // name.
        apply(line.left(equals).toUpper(), line.mid(equals + 1));
    }
}

// Serves blocking and required products alike; which list the rule belongs to is decided in
// readSection. Versions are kept as text and not checked here, and unknown keys are ignored.
void applyProductRuleKey(ProductRule& rule, const QString& key, const QString& value)
{
    if (key == QLatin1String("UPGRADECODE"))
        rule.upgradeCode = bracedGuid(value);
    else if (key == QLatin1String("VERSIONMIN"))
        rule.versionMin = value;
    else if (key == QLatin1String("VERSIONMAX"))
        rule.versionMax = value;
}

// Both GUIDs go through bracedGuid, so the file may give them with or without braces.
void applyAutostartKey(AutostartEntry& entry, const QString& key, const QString& value)
{
    if (key == QLatin1String("COMPONENTGUID"))
        entry.componentGuid = bracedGuid(value);
    else if (key == QLatin1String("PRODUCTGUID"))
        entry.productGuid = bracedGuid(value);
    else if (key == QLatin1String("COMMANDLINE"))
        entry.commandLine = value;
    else if (key == QLatin1String("INCLUDEINREBOOT"))
        entry.includeInReboot = isSet(value);
}

// The ids are clamped to 32 bits by toInt32; a key that is absent leaves the id or the color at 0.
void applyTeaserKey(TeaserEntry& teaser, const QString& key, const QString& value)
{
    if (key == QLatin1String("FONT"))
        teaser.font = value;
    else if (key == QLatin1String("TEXTID"))
        teaser.textId = toInt32(value);
    else if (key == QLatin1String("GRAPHICID"))
        teaser.graphicId = toInt32(value);
    else if (key == QLatin1String("GRAPHICID_RTL"))
        teaser.graphicIdRtl = toInt32(value);
    else if (key == QLatin1String("FONTCOLOR"))
        teaser.fontColor = fontColor(value);
}

} // namespace

void CConfiguration::Parse(CTextReader& reader)
{
    QString line;
    // Each readSection call consumes the lines of its section and leaves the next header unread,
    // so this loop meets that header on its next turn. For an unknown section readSection consumes
    // nothing, and its lines pass by here one at a time. Nothing is reset beforehand: parsing a
    // second text adds to the lists and overwrites the single settings.
    while (reader.ReadLine(line)) {
        // Lines outside a known section, and unknown sections with their lines, are ignored.
        if (isSectionHeader(line))
            readSection(sectionName(line), reader);
    }
}

// List sections add their entry before the first key is read, so a header without keys still
// yields an entry with defaults, and a repeated header yields a further one. [GENERAL] and [WEB
// UPDATE] write to the one set of members instead, and repeating them amends what is there.
void CConfiguration::readSection(const QString& section, CTextReader& reader)
{
    if (section == kGeneral) {
        readKeys(reader, [this](const QString& key, const QString& value) { applyGeneralKey(key, value); });
    } else if (section == kPackage) {
        // The position in m_packages is what MAINPACKAGE refers to, so a section must get its
        // place even when its keys are incomplete.
        auto& package = *m_packages.emplace_back(std::make_unique<CPackageInfo>());
        readKeys(reader, [&](const QString& key, const QString& value) { applyPackageKey(package, key, value); });
    } else if (section == kAutostart) {
        // The reference points into the vector and would dangle if the vector grew. That cannot
        // happen during readKeys, which returns at the next header before another entry is added.
        // The same holds for the other lists below.
        auto& entry = m_autostarts.emplace_back();
        readKeys(reader, [&](const QString& key, const QString& value) { applyAutostartKey(entry, key, value); });
    } else if (section == kTeaser) {
        auto& entry = m_teasers.emplace_back();
        readKeys(reader, [&](const QString& key, const QString& value) { applyTeaserKey(entry, key, value); });
    } else if (section == kBlockingProduct) {
        auto& entry = m_blocking.emplace_back();
        readKeys(reader, [&](const QString& key, const QString& value) { applyProductRuleKey(entry, key, value); });
    } else if (section == kRequiredProduct) {
        auto& entry = m_required.emplace_back();
        readKeys(reader, [&](const QString& key, const QString& value) { applyProductRuleKey(entry, key, value); });
    } else if (section == kWebUpdate) {
        readKeys(reader, [this](const QString& key, const QString& value) { applyWebUpdateKey(key, value); });
        // Worked out after the last key because SERVER and FILENAME may come in either order. It
        // is the same condition that GetWebUpdateSettings returns.
        m_webUpdate.enabled = !m_webUpdate.server.isEmpty() && !m_webUpdate.fileName.isEmpty();
    }
}

void CConfiguration::applyGeneralKey(const QString& key, const QString& value)
{
    // Texts that are stored verbatim. A new one needs only a row here, with the key in upper case
    // because readKeys passes it that way.
    const std::pair<const char*, QString*> texts[] = {
        {"TARGETFOLDER", &m_targetFolder},
        {"MANUFACTURER", &m_manufacturer},
        {"SILENTMODE", &m_silentMode},
        {"EULAFILEPREFIX", &m_eulaFilePrefix},
        {"COMMONCUSTOMOPTIONS", &m_commonCustomOptions},
        {"REINSTALLMODE", &m_reinstallMode},
        {"HELPLINKFAQ", &m_helpLinkFaq},
        {"HELPLINKUSERGUIDE", &m_helpLinkUserGuide},
        {"HELPURL", &m_helpUrl},
        {"FONT", &m_font},
        {"FONTFILE", &m_fontFile},
    };
    for (const auto& [name, field] : texts) {
        if (key == QLatin1String(name)) {
            *field = value;
            return;
        }
    }

    if (key == QLatin1String("EULAFILEFORMAT")) {
        // "rtf" and ".rtf" both become ".rtf", which keeps the promise of the getter that the dot
        // is there.
        m_eulaFileFormat = value.startsWith(QLatin1Char('.')) ? value : QLatin1Char('.') + value;
    } else if (key == QLatin1String("DEFAULTLANGUAGE")) {
        m_defaultLanguage = toLcid(value);
    } else if (key == QLatin1String("TEASERRECURRINGPERIOD")) {
        m_teaserRecurringPeriod = toInt32(value);
    } else if (key == QLatin1String("REQUIREDDISKSPACE")) {
        m_requiredDiskSpace = toInt32(value);
    } else if (key == QLatin1String("SHOWSPLASH")) {
        // The reverse of isSet: any value except "0" switches it on, so "yes" works here but not
        // for the flags of a package.
        m_showSplash = value != QLatin1String("0");
    } else if (key == QLatin1String("NETWORKDRIVEINSTALLLATION")) {
        m_networkDriveInstallation = value != QLatin1String("0");
    } else if (key == QLatin1String("MAINPACKAGE")) {
        // "MSI3" gives index 2. Text without the upper-case prefix "MSI", and numbers below 1,
        // select the first package. Whether the package exists is not known yet, since [GENERAL]
        // may come before the [MSI] sections.
        const std::int32_t n = value.startsWith(QLatin1String("MSI")) ? toInt32(value.mid(3)) : 0;
        m_mainPackage = n > 0 ? n - 1 : 0;
    } else if (key == QLatin1String("LANGUAGES")) {
        const std::vector<std::uint32_t> more = languageList(value);
        // Appended, so several LANGUAGES lines add up in file order and duplicates are kept.
        m_languages.insert(m_languages.end(), more.begin(), more.end());
    } else if (key == QLatin1String("TEASERSHOWTYPE")) {
        m_teaserShowType = value == QLatin1String("RECURRING") ? kTeaserShowRecurring : kTeaserShowOther;
    } else if (key == QLatin1String("CUSTOMACTIONPRE")) {
        // Every line adds one more action, in contrast to the single settings above, where a later
        // line replaces the earlier one.
        m_commonPre.push_back({value, {}});
    } else if (key == QLatin1String("CUSTOMACTIONPOST")) {
        m_commonPost.push_back({value, {}});
    } else if (key == QLatin1String("LOGGINGSTRING")) {
        // Replaces the whole mode: a later line without "/L" resets the bits and the append flag.
        m_logMode = logMode(value);
    }
}

void CConfiguration::applyPackageKey(CPackageInfo& package, const QString& key, const QString& value)
{
    // The rest of such a key is the language: "DISPLAYNAME_1031" stores its value under 1031.
    // Plain "DISPLAYNAME" lacks the underscore and is handled by the text table. A repeated
    // language overwrites its entry.
    static const QLatin1String kDisplayNameFor("DISPLAYNAME_");
    const std::pair<const char*, QString*> texts[] = {
        {"NAME", &package.name},
        {"VERSION", &package.version},
        {"DISPLAYNAME", &package.displayName},
        {"CUSTOMOPTIONS", &package.customOptions},
    };
    for (const auto& [name, field] : texts) {
        if (key == QLatin1String(name)) {
            *field = value;
            return;
        }
    }
    // Flags that only "1" switches on; any other value switches them off, even where the default
    // of the package is on.
    const std::pair<const char*, bool*> flags[] = {
        {"TRANSFORMSREQUIRED", &package.transformsRequired},
        {"REQUIREREBOOT", &package.requireReboot},
        {"REPAIR", &package.repair},
        {"HIDDEN", &package.hidden},
        {"FAILEDINSTALLATIONIGNORED", &package.failedInstallationIgnored},
    };
    for (const auto& [name, field] : flags) {
        if (key == QLatin1String(name)) {
            *field = isSet(value);
            return;
        }
    }

    if (key.startsWith(kDisplayNameFor)) {
        package.displayNameByLcid[toLcid(key.mid(kDisplayNameFor.size()))] = value;
    } else if (key == QLatin1String("UPGRADECODE")) {
        package.upgradeCode = bracedGuid(value);
    } else if (key == QLatin1String("PRODUCTGUID")) {
        package.productGuid = bracedGuid(value);
    } else if (key == QLatin1String("UNINSTALLMODE")) {
        package.uninstallMode = value == QLatin1String("ALWAYS")          ? UninstallMode::Always
            : value == QLatin1String("IF_SAME_VERSION")                   ? UninstallMode::IfSameVersion
                                                                          : UninstallMode::No;
    } else if (key == QLatin1String("TARGETSYSTEM")) {
        package.targetSystem = value == QLatin1String("32") ? TargetSystem::Bit32
            : value == QLatin1String("64")                  ? TargetSystem::Bit64
                                                            : TargetSystem::Any;
    } else if (key == QLatin1String("CUSTOMACTIONPREMSI")) {
        package.customActionPreMsi.push_back({value, {}});
    } else if (key == QLatin1String("CUSTOMACTIONPOSTMSI")) {
        package.customActionPostMsi.push_back({value, {}});
    }
}

void CConfiguration::applyWebUpdateKey(const QString& key, const QString& value)
{
    // TIMEOUT is clamped to 32 bits, while MAXSIZE is stored as 64 bits, so a limit of 3000000000
    // bytes is kept in full. Without a MAXSIZE line the default of 256 MB (268435456 bytes)
    // applies.
    if (key == QLatin1String("SERVER"))
        m_webUpdate.server = value;
    else if (key == QLatin1String("FILENAME"))
        m_webUpdate.fileName = value;
    else if (key == QLatin1String("TIMEOUT"))
        m_webUpdate.timeout = toInt32(value);
    else if (key == QLatin1String("MAXSIZE"))
        m_webUpdate.maxDownloadSize = leadingDecimal(value);
}
