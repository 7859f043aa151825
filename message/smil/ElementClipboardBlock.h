// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/smil/Element.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

// The block that carries a copied or dragged element through the clipboard and drag and drop,
// also between two running composers. Little-endian words:
//
//   offset  size  field
//   0       4     total bytes of the block
//   4       4     the sender's main window
//   8       4     F: bytes of the folder path, its NUL included
//   12      F     the sender's temporary folder, UTF-16LE with NUL; the files named by the
//                 record's src attributes lie there
//   12 + F  var   the element record (CElement::ToRecord)
//
// Blocks are read from other processes: nothing is read outside the block's own total size, or
// outside the bytes given, and a block whose sizes do not add up yields nothing.
class ElementClipboardBlock {
public:
    struct Contents {
        std::unique_ptr<CElement> element;  // owned by the caller
        std::uint32_t senderWindow = 0;
        QString folder;
    };

    // The block for `element` and its subtree; empty when the record cannot be written.
    static QByteArray Build(const CElement& element, std::uint32_t senderWindow, const QString& folder);
    // The element built from the block, the sender window and the folder; nothing when the block
    // or its record is malformed.
    static std::optional<Contents> Read(QByteArrayView block);
    // The record inside a well-sized block, for a look at its kind or strings without building it
    // (CElement::GetPackedKind, CElement::GetPackedString); nothing when the sizes do not hold.
    static std::optional<std::span<const std::byte>> Record(QByteArrayView block);
};
