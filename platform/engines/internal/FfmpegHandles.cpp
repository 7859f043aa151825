// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engines/internal/FfmpegHandles.h"

#include <QFile>

namespace engines::internal {

// Opens a local media file and reads its stream information, giving an empty pointer when either
// step fails; the explicit "file:" prefix keeps a colon in the path from being taken for a
// protocol.
InputPtr openLocalInput(const QString& path)
{
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* raw = nullptr;
    const QByteArray url = QByteArrayLiteral("file:") + QFile::encodeName(path);
    const int opened = avformat_open_input(&raw, url.constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return {};
    InputPtr input(raw);
    if (avformat_find_stream_info(input.get(), nullptr) < 0)
        return {};
    return input;
}

} // namespace engines::internal
