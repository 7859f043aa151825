// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QString>

#include <cstdint>

namespace msi {

// The log of one operation: UTF-8 lines, written only for the message kinds whose bits the log
// mode holds (InstallLogMode). A closed log writes nothing.
class InstallLog {
public:
    InstallLog() = default;

    // Opens `path` (replacing it, or appending with kLogAttributeAppend) and writes the opening
    // line. False when the file cannot be opened; the log then stays closed.
    bool open(const QString& path, std::uint32_t mode, std::uint32_t attributes);
    void close();
    bool isOpen() const { return m_file.isOpen(); }

    // Writes the message when the mode holds the bit of its kind.
    void message(std::uint32_t messageType, const QString& text);
    // Engine detail, written in verbose mode only.
    void verbose(const QString& text);
    // Property values, written when the mode holds the property dump bit.
    void property(const QString& name, const QString& value);

private:
    void writeLine(const QString& line);

    QFile m_file;
    std::uint32_t m_mode = 0;
};

} // namespace msi
