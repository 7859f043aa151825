// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/resources/DialogTemplate.h"

#include <QString>

#include <cstdint>
#include <optional>

class ResourceModule;
enum class RegHive;

// Languages by Windows language id (primary language in the low ten bits).
class CRTLHelper {
public:
    // The language id of a language name as the suite stores it ("ENG", "ARA", ...) or of a
    // decimal id ("1033"); 0 for a name it does not know.
    static std::uint16_t langIdFromName(const QString& name);
    // The language id named by a string value of the registry; 0 when there is none.
    static std::uint16_t GetLangID(RegHive hive, const QString& key, const QString& valueName);
    // Whether the language is written right to left.
    static bool IsRTL(std::uint16_t langId);
    // Dialog template `id` of `module`, mirrored when `mirror` is set; nullopt when the module
    // has no such template.
    static std::optional<DialogTemplate> FlipDialog(const ResourceModule* module, std::uint32_t id,
                                                    bool mirror);
};
