// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// The registry values the suite and the composer read and write, behind one narrow interface:
// the program uses the machine's registry (systemRegistry), tests an in-memory one.
// Key paths use backslashes, as in "SOFTWARE\Kavex\Orbisk".
enum class Hive { LocalMachine, CurrentUser };

class RegistryAccess {
public:
    virtual ~RegistryAccess() = default;

    // A string value; nullopt when the key or the value is missing or not a string.
    virtual std::optional<QString> readString(Hive hive, const QString& key,
                                              const QString& valueName) const = 0;
    // Creates the key when needed; false when the hive cannot be written.
    virtual bool writeString(Hive hive, const QString& key, const QString& valueName,
                             const QString& data) = 0;
    // Deletes the key with everything below it; true when it is gone afterwards.
    virtual bool deleteTree(Hive hive, const QString& key) = 0;
};
