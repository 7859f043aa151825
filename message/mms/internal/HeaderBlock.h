// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/mms/MMSCodec2.h"
#include "message/mms/WspValues.h"

#include <QByteArray>

#include <optional>

namespace mms::internal {

struct HeaderBlockResult {
    CodecResult result = CodecResult::Success;
    std::size_t bodyOffset = 0; // first byte after the Content-Type value
};

// Decodes the header fields from the start of `data` up to and including Content-Type.
HeaderBlockResult decodeHeaders(ByteView data, CMMSHeader& header);

// The header fields as the composer writes them; nullopt when a field cannot be encoded.
std::optional<QByteArray> encodeHeaders(const CMMSHeader& header);

} // namespace mms::internal
