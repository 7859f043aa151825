// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/mms/WspValues.h"

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace mms::internal {

// A Content-Type value in any of its WSP forms: a well-known number, a media-type text, or either
// behind a value length with typed or untyped parameters.
struct ContentTypeValue {
    std::optional<std::uint32_t> wellKnown; // the WSP number
    QByteArray mediaText;
    std::optional<std::uint32_t> charsetMib;
    QByteArray name;
    QByteArray start;
    QByteArray type;
};

std::optional<std::size_t> decodeContentType(ByteView in, ContentTypeValue& value);

// Skips one WSP field value by its own encoding (short integer, value length, or text).
std::optional<std::size_t> skipWspValue(ByteView in);

} // namespace mms::internal
