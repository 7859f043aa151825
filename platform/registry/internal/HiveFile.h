// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/registry/Registry.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>

namespace registry::internal {

// One key of a hive in memory. Maps are keyed by the case-folded name; each entry keeps the name
// as it was created.
struct HiveNode {
    QString name;
    std::map<QString, HiveNode> children;
    std::map<QString, std::pair<QString, RegValue>> values;

    HiveNode* find(const QStringList& segments);
    // Creates what is missing; `created` tells whether the last segment was new.
    HiveNode& make(const QStringList& segments, bool& created);
};

QString foldName(const QString& name);
// Splits a backslash path into its names, dropping empty ones.
QStringList splitPath(const QString& path);

// Whether a key of these names may be stored (depth and name length within the Windows limits).
bool validKeyPath(const QStringList& segments);

// File text of a hive, and back. parseHive fails (false) on anything but a whole, well-formed file.
QByteArray serializeHive(const HiveNode& root);
bool parseHive(const QByteArray& text, HiveNode& root);

enum class Access { Read, Write };

// Runs `work` on the hive stored in `file`. For Write, the hive is locked against other writers
// from before reading until after the replacement is renamed into place, and written back only
// when `work` succeeds and sets `modified`. A missing file is an empty hive.
RegResult withHive(const QString& file, Access access,
                   const std::function<RegResult(HiveNode& root, bool& modified)>& work);

} // namespace registry::internal
