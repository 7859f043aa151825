// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/suite/RtlHelper.h"

#include "platform/resources/ResourceModule.h"
#include "platform/suite/InfoReader.h"

#include <array>
#include <utility>

namespace {

// Turns stored language names or decimal ids into 16-bit language ids, tells from an id whether
// the language runs right to left, and decodes dialog templates, mirrored on request. A registry
// string passes through GetLangID to langIdFromName, which searches this table; the id can then go
// to IsRTL, whose answer suits the mirror flag of FlipDialog. The functions keep no state, and 0
// stands for an unknown language.
constexpr std::array<std::pair<const char*, std::uint16_t>, 16> kLanguages{{
    {"ENG", 0x0409}, {"DEU", 0x0407}, {"FRA", 0x040C}, {"ESP", 0x0C0A},
    {"ITA", 0x0410}, {"NLD", 0x0413}, {"PTG", 0x0816}, {"SVE", 0x041D},
    {"FIN", 0x040B}, {"PLK", 0x0415}, {"RUS", 0x0419}, {"TRK", 0x041F},
    {"ARA", 0x0401}, {"HEB", 0x040D}, {"FAR", 0x0429}, {"URD", 0x0420},
}};

// Primary languages written right to left: Arabic, Hebrew, Urdu, Farsi.
constexpr std::array<std::uint16_t, 4> kRightToLeft{0x01, 0x0D, 0x20, 0x29};

} // namespace

std::uint16_t CRTLHelper::langIdFromName(const QString& name)
{
    bool numeric = false;
    const uint value = name.toUInt(&numeric, 10);
    // "1033" gives 0x0409; "70000" does not fit 16 bits and gives 0 instead of a truncated id.
    if (numeric)
        return value <= 0xFFFF ? std::uint16_t(value) : 0;
    for (const auto& [code, id] : kLanguages)
        if (name.compare(QLatin1String(code), Qt::CaseInsensitive) == 0)
            return id;
    return 0;
}

std::uint16_t CRTLHelper::GetLangID(RegHive hive, const QString& key, const QString& valueName)
{
    const auto name = suiteinfo::readString(hive, key, valueName);
    return name ? langIdFromName(*name) : 0;
}

bool CRTLHelper::IsRTL(std::uint16_t langId)
{
    // The mask drops the sublanguage bits, so 0x0801 is reduced to 0x01 and matches just as 0x0401
    // does.
    const std::uint16_t primary = langId & 0x3FF;
    for (std::uint16_t rtl : kRightToLeft)
        if (primary == rtl)
            return true;
    return false;
}

std::optional<DialogTemplate> CRTLHelper::FlipDialog(const ResourceModule* module, std::uint32_t id,
                                                     bool mirror)
{
    if (!module)
        return std::nullopt;
    const auto bytes = module->data(restype::kDialog, id);
    if (!bytes)
        return std::nullopt;
    auto dialog = DialogTemplate::decode(*bytes);
    if (dialog && mirror)
        return dialog->mirrored();
    return dialog;
}
