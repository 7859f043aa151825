// SPDX-License-Identifier: GPL-3.0-or-later
// An element record from another process: built into a tree, looked at without building, and a
// built tree written and read again.
#include "fuzz/FuzzSupport.h"
#include "message/smil/Element.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::byte> record(reinterpret_cast<const std::byte*>(data), size);
    CElement::GetPackedKind(record);
    for (int index = -1; index <= 17; ++index)
        CElement::GetPackedString(record, index);

    std::size_t used = 0;
    const std::unique_ptr<CElement> element = CElement::FromRecord(record, used);
    fuzzsupport::require(used <= size, "the reader claims bytes beyond the input");
    if (!element)
        return 0;
    std::vector<std::byte> written(element->GetRecordSize());
    std::size_t writtenSize = 0;
    fuzzsupport::require(element->ToRecord(written, writtenSize) == 1, "a read element cannot be written");
    std::size_t usedAgain = 0;
    fuzzsupport::require(CElement::FromRecord(written, usedAgain) != nullptr && usedAgain == writtenSize,
                         "a written record does not read back");
    return 0;
}
