// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/mms/MMSCodec2.h"
#include "message/mms/WspValues.h"

#include <QByteArray>

#include <optional>

namespace mms::internal {

// Decodes a WSP multipart body into `container` (emptied first). Parts decoded before a fault
// stay in the container.
CodecResult decodeMultipart(ByteView body, CMultipartContainer& container);

// Appends the body of `container` to `out`; false when a part cannot be encoded.
bool encodeMultipart(const CMultipartContainer& container, QByteArray& out);

} // namespace mms::internal
