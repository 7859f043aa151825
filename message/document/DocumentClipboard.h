// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// Unicode text on the clipboard, as UTF-8.
inline constexpr char kClipboardTextFormat[] = "text/plain";

// The system clipboard as the document uses it, by MIME type. The composer implements it over
// the desktop's clipboard; the private format's blocks may come from another running composer.
// UI thread only.
class DocumentClipboard {
public:
    virtual ~DocumentClipboard() = default;

    // The private format of element blocks ("<manufacturer>ZintroFormat" as a MIME type).
    virtual QString privateFormat() const = 0;
    // The sender id this composer writes into its blocks; no other running composer has it.
    virtual std::uint32_t senderId() const = 0;
    // Replaces the clipboard's contents by `formats` (MIME type, bytes); false when it cannot.
    virtual bool setContents(const std::vector<std::pair<QString, QByteArray>>& formats) = 0;
    virtual bool hasFormat(const QString& format) const = 0;
    // The bytes of `format`; nothing when the clipboard does not hold it.
    virtual std::optional<QByteArray> data(const QString& format) const = 0;

protected:
    DocumentClipboard() = default;
    DocumentClipboard(const DocumentClipboard&) = default;
    DocumentClipboard& operator=(const DocumentClipboard&) = default;
};
