// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/suite/RegistryAccess.h"

#include <map>
#include <tuple>

// An in-memory registry: string values by hive, key and value name.
class FakeRegistry : public RegistryAccess {
public:
    std::optional<QString> readString(Hive hive, const QString& key,
                                      const QString& valueName) const override
    {
        // Keys and value names are lower-cased here and in writeString, so lookups ignore case as
        // they do in the Windows registry. The stored data keeps its case.
        const auto it = values.find({hive, key.toLower(), valueName.toLower()});
        if (it == values.end())
            return std::nullopt;
        return it->second;
    }
    bool writeString(Hive hive, const QString& key, const QString& valueName,
                     const QString& data) override
    {
        values[{hive, key.toLower(), valueName.toLower()}] = data;
        return true;
    }
    bool deleteTree(Hive hive, const QString& key) override
    {
        // Recorded as the caller spelled it, even when nothing matches.
        deleted.push_back(key);
        const QString prefix = key.toLower();
        for (auto it = values.begin(); it != values.end();) {
            const QString& k = std::get<1>(it->first);
            // The added backslash limits the match to real sub-keys: deleting a\b takes a\b and
            // a\b\c but leaves a\bc.
            if (std::get<0>(it->first) == hive && (k == prefix || k.startsWith(prefix + u'\\')))
                it = values.erase(it);
            else
                ++it;
        }
        return true;
    }

    // A test that fills or reads this map directly must use lower-case keys and value names.
    std::map<std::tuple<Hive, QString, QString>, QString> values;
    std::vector<QString> deleted;
};
