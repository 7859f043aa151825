// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Owners of FFmpeg handles, and opening of an input restricted to local files.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <QString>

#include <memory>

namespace engines::internal {

struct InputCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
using InputPtr = std::unique_ptr<AVFormatContext, InputCloser>;

struct OutputCloser {
    void operator()(AVFormatContext* c) const
    {
        if (c->pb && !(c->oformat->flags & AVFMT_NOFILE))
            avio_closep(&c->pb);
        avformat_free_context(c);
    }
};
using OutputPtr = std::unique_ptr<AVFormatContext, OutputCloser>;

struct CodecCloser {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
using CodecPtr = std::unique_ptr<AVCodecContext, CodecCloser>;

struct FrameCloser {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameCloser>;

struct PacketCloser {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using PacketPtr = std::unique_ptr<AVPacket, PacketCloser>;

struct ScaleCloser {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
using ScalePtr = std::unique_ptr<SwsContext, ScaleCloser>;

struct ResampleCloser {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
using ResamplePtr = std::unique_ptr<SwrContext, ResampleCloser>;

// Opens `path` and reads its stream information. Only the file protocol is allowed, so that a
// playlist or reference file cannot make the demuxer open network or other local resources.
InputPtr openLocalInput(const QString& path);

} // namespace engines::internal
