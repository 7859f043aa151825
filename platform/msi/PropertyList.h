// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QString>

#include <optional>

namespace msi {

// Public properties given on an install or configure command line.
//
// Syntax: blank-separated NAME=value pairs. A value is either a run of non-blank characters or
// is enclosed in double quotes, inside which two double quotes stand for one. Names are taken in
// upper case, since public properties are upper case and callers write "Transforms". A later
// pair overrides an earlier one.
class PropertyList {
public:
    // Nothing on a syntax error (a name without "=", an empty name, an unterminated quote, text
    // glued to a closing quote).
    static std::optional<PropertyList> parse(const QString& commandLine);

    QString value(const QString& name) const { return m_values.value(name); }
    bool contains(const QString& name) const { return m_values.contains(name); }
    const QMap<QString, QString>& values() const { return m_values; }

private:
    QMap<QString, QString> m_values;
};

} // namespace msi
