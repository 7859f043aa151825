// SPDX-License-Identifier: GPL-3.0-or-later
// A hive file that another process or the user edited: parsed, and what parses is written again
// to the same text.
#include "fuzz/FuzzSupport.h"
#include "platform/registry/internal/HiveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    registry::internal::HiveNode root;
    if (!registry::internal::parseHive(fuzzsupport::bytesOf(data, size), root))
        return 0;
    const QByteArray text = registry::internal::serializeHive(root);
    registry::internal::HiveNode again;
    fuzzsupport::require(registry::internal::parseHive(text, again), "a written hive does not parse");
    fuzzsupport::require(registry::internal::serializeHive(again) == text, "a hive changes on a round trip");
    return 0;
}
