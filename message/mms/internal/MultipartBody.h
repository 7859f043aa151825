// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/mms/MMSCodec2.h"
#include "message/mms/WspValues.h"

#include <QByteArray>

class QIODevice;

namespace mms::internal {

// Decodes a WSP multipart body into `container` (emptied first). Parts decoded before a fault
// stay in the container.
CodecResult decodeMultipart(ByteView body, CMultipartContainer& container);

// Writes the body of `container` to `out`, each part's data straight from its buffer.
// PartNotStored when a part is too large to encode; a positive errno when a write fails.
CodecResult writeMultipart(const CMultipartContainer& container, QIODevice& out);

// Writes all of `bytes`; false (with errno set where the system gave one) when it cannot.
bool writeAll(QIODevice& out, const QByteArray& bytes);

// The system error of the last failed write, EIO when the system named none.
CodecResult lastWriteError();

} // namespace mms::internal
