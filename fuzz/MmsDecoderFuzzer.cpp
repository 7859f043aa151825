// SPDX-License-Identifier: GPL-3.0-or-later
// An .mms file from anywhere: decoded, and what decodes is written again and read back.
#include "fuzz/FuzzSupport.h"
#include "message/mms/MMSCodec2.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CMMSCodec2 codec;
    if (codec.ReadData(QByteArrayView(data, static_cast<qsizetype>(size))) != CodecResult::Success)
        return 0;
    const QString path = fuzzsupport::scratchPath(QStringLiteral("message.mms"));
    CMMSCodec2 writer;
    if (writer.WriteFile(path, codec.GetHeader(), codec.GetContainer()) == CodecResult::Success) {
        CMMSCodec2 again;
        fuzzsupport::require(again.ReadFile(path) == CodecResult::Success, "a written message does not read back");
    }
    return 0;
}
