// SPDX-License-Identifier: GPL-3.0-or-later
// A clipboard block another process put there.
#include "fuzz/FuzzSupport.h"
#include "message/smil/ElementClipboardBlock.h"

// Treats the input as a clipboard block and reads it in two ways: by peeking into its packed
// record, and by building the element in full. Input that is rejected ends the run normally.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView block(data, static_cast<qsizetype>(size));
    if (const auto record = ElementClipboardBlock::Record(block)) {
        // The results do not matter here, only that reading them copes with any record.
        CElement::GetPackedKind(*record);
        CElement::GetPackedString(*record, 0);
    }
    const std::optional<ElementClipboardBlock::Contents> contents = ElementClipboardBlock::Read(block);
    if (contents) {
        fuzzsupport::require(contents->element != nullptr, "a read block without element");
        // Whatever Read accepts has to survive a round trip through Build.
        const QByteArray again = ElementClipboardBlock::Build(*contents->element, contents->senderWindow, contents->folder);
        fuzzsupport::require(ElementClipboardBlock::Read(again).has_value(), "a built block does not read back");
    }
    return 0;
}
