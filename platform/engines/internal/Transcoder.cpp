// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engines/internal/Transcoder.h"

#include "platform/engines/ConverterEngine.h"
#include "platform/engines/internal/FfmpegHandles.h"

extern "C" {
#include <libavutil/audio_fifo.h>
}

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace engines::internal {

namespace {

// AMR-NB: 8 kHz mono, 160 samples (20 ms) a frame; the bit rate of each mode.
constexpr int kAmrSampleRate = 8000;
// Indexed by the AMR mode, 0 to 7; addAudioEncoder() clamps the job's mode into that range before
// the lookup.
constexpr std::array<int, 8> kAmrBitRates = {4750, 5150, 5900, 6700, 7400, 7950, 10200, 12200};
// Estimate of the container's own bytes while writing: a fixed part (ftyp, moov, mdat headers)
// and a part per sample (the index tables). Real 3GP files stay below both; the finished file is
// measured anyway and cut shorter when it still came out too large.
constexpr std::uint64_t kContainerFixedBytes = 2048;
// Charged for each packet by fits(), which makes the estimate grow with the packet count as well
// as with the payload.
constexpr std::uint64_t kContainerBytesPerSample = 8;
// Each attempt opens the input again and encodes it from the start, so this also bounds the work
// spent on meeting the size limit.
constexpr int kMaxFitAttempts = 4;
// When the clip is cut at a time, reading goes on this far past it (packets of the streams are
// not stored in time order), then stops.
constexpr std::int64_t kCutReadAheadMs = 2000;
// Progress is reported when it moved by at least this many ms of the input.
constexpr std::int64_t kProgressStepMs = 100;

// Lets FifoPtr release the FIFO through the library's own function, since it is not memory that
// delete may be used on.
struct FifoCloser {
    void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};
using FifoPtr = std::unique_ptr<AVAudioFifo, FifoCloser>;

// Converts a timestamp to whole milliseconds, for example 45000 in units of 1/90000 s to 500. The
// "no timestamp" marker becomes 0, because rescaling it would give a huge negative time.
std::int64_t toMs(std::int64_t value, AVRational timeBase)
{
    return value == AV_NOPTS_VALUE ? 0 : av_rescale_q(value, timeBase, AVRational{1, 1000});
}

// Returns an empty pointer on any failure; the half-built context is freed by CodecPtr.
// openInput() decides whether that ends the job or only drops the sound.
CodecPtr openDecoder(const AVStream& stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (!codec)
        return {};
    CodecPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream.codecpar) < 0)
        return {};
    // Packets carry their times in the stream's units, and the decoder has to be told which those
    // are.
    decoder->pkt_timebase = stream.time_base;
    decoder->thread_count = 0; // as many as the decoder likes
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return {};
    return decoder;
}

// One attempt at writing the output, cut at `maxMs` of the input (negative: no cut).
class Attempt {
public:
    // The four arguments are kept as references, so they must outlive the attempt. transcode()
    // holds them all for longer than its loop body.
    Attempt(const TranscodeJob& job, const QString& partPath, const std::atomic<bool>& cancel,
            const TranscodeProgress& progress)
        : m_job(job), m_partPath(partPath), m_cancel(cancel), m_progress(progress) {}
    // The layout is a plain C struct that may own memory for a custom channel map, so no smart
    // pointer frees it.
    ~Attempt() { av_channel_layout_uninit(&m_resampledLayout); }
    Attempt(const Attempt&) = delete;
    Attempt& operator=(const Attempt&) = delete;

    // The first attempt reports the step's total once the input is open.
    std::uint32_t run(std::int64_t maxMs, bool reportTotal);

    std::int64_t writtenEndMs() const { return m_writtenEndMs; }

private:
    std::uint32_t openInput();
    std::uint32_t openOutput();
    std::uint32_t addVideoEncoder();
    std::uint32_t addAudioEncoder();
    std::uint32_t pump(std::int64_t maxMs);
    std::uint32_t decodePacket(const AVPacket* packet, bool video);
    std::uint32_t handleVideoFrame(const AVFrame& frame);
    std::uint32_t handleAudioFrame(const AVFrame* frame);
    bool ensureResampler(const AVFrame& frame);
    std::uint32_t encode(AVCodecContext& encoder, AVStream& stream, const AVFrame* frame);
    std::uint32_t write(AVPacket& packet, AVStream& stream, AVCodecContext& encoder);
    bool fits(const AVPacket& packet) const;
    void reportProgress(std::int64_t ms);

    const TranscodeJob& m_job;
    const QString& m_partPath;
    const std::atomic<bool>& m_cancel;
    const TranscodeProgress& m_progress;

    InputPtr m_input;
    // Negative means that the stream is absent or not used; the checks elsewhere test the sign and
    // not for -1, since the stream search returns negative error codes.
    int m_videoIn = -1;
    int m_audioIn = -1;
    CodecPtr m_videoDecoder;
    CodecPtr m_audioDecoder;
    OutputPtr m_output;
    CodecPtr m_videoEncoder;
    CodecPtr m_audioEncoder;
    // Both streams belong to m_output and become invalid when it is reset at the end of run().
    AVStream* m_videoOut = nullptr;
    AVStream* m_audioOut = nullptr;
    ScalePtr m_scaler;
    ResamplePtr m_resampler;
    // The format, rate and layout that the current resampler was built for; ensureResampler()
    // compares each decoded frame against them.
    int m_resampledFormat = -1;
    int m_resampledRate = 0;
    AVChannelLayout m_resampledLayout{};
    FifoPtr m_fifo;
    // One frame serves both decoders in turn: decodePacket() hands it to a handler and clears it
    // before the next frame is received.
    FramePtr m_decoded{av_frame_alloc()};
    FramePtr m_scaled;
    FramePtr m_audioFrame;
    PacketPtr m_encoded{av_packet_alloc()};

    // Start time of the input. It is subtracted from packet and frame times, so cuts, progress and
    // video slots count from zero even when the file's own clock does not.
    std::int64_t m_startMs = 0;
    std::int64_t m_inputDurationMs = 0;
    std::int64_t m_maxMs = -1;
    // Number of the next output picture to fill, which is also its timestamp in the encoder's time
    // base.
    std::int64_t m_nextVideoIndex = 0;
    // Samples handed to the encoder so far; this is the timestamp of the next sound frame.
    std::int64_t m_audioSamples = 0;
    // Encoded bytes and packets accepted so far, both streams together. fits() estimates the file
    // size from these two.
    std::uint64_t m_payloadBytes = 0;
    std::uint64_t m_samples = 0;
    // Latest end time among the packets accepted; transcode() scales it down when the finished
    // file is too large.
    std::int64_t m_writtenEndMs = 0;
    // Starts one step below zero so that a first report at 0 ms already passes the step test.
    std::int64_t m_reportedMs = -kProgressStepMs;
    bool m_full = false; // the byte limit is reached: everything after is dropped
};

std::uint32_t Attempt::openInput()
{
    m_input = openLocalInput(m_job.inputPath);
    if (!m_input)
        return kConversionUnreadable;
    // The search returns a negative error code when there is no such stream. For a sound-only job
    // the video index stays negative and pictures are ignored.
    m_audioIn = av_find_best_stream(m_input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (m_job.video)
        m_videoIn = av_find_best_stream(m_input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // Cover art is stored as a video stream holding a single still image; it does not count as a
    // video track.
    if (m_videoIn >= 0 && (m_input->streams[m_videoIn]->disposition & AV_DISPOSITION_ATTACHED_PIC))
        m_videoIn = -1;
    // The stream the job is about must exist: pictures for a video job, sound otherwise. A video
    // without sound passes.
    if (m_job.video ? m_videoIn < 0 : m_audioIn < 0)
        return kConversionUnreadable;
    if (m_videoIn >= 0 && !(m_videoDecoder = openDecoder(*m_input->streams[m_videoIn])))
        return kConversionUnreadable;
    if (m_audioIn >= 0 && !(m_audioDecoder = openDecoder(*m_input->streams[m_audioIn])))
        m_audioIn = -1; // an undecodable sound track of a video is left out
    if (!m_job.video && m_audioIn < 0)
        return kConversionUnreadable;
    // Both values may be unknown to the container. A missing start counts as 0, and a missing
    // duration is reported as a total of 0.
    m_startMs = m_input->start_time == AV_NOPTS_VALUE ? 0 : toMs(m_input->start_time, AV_TIME_BASE_Q);
    m_inputDurationMs = m_input->duration == AV_NOPTS_VALUE ? 0 : toMs(m_input->duration, AV_TIME_BASE_Q);
    return kConversionDone;
}

// Needs m_output to exist already, because the encoder flags depend on the container and the new
// stream is attached to it. It must also run before the header is written, which fixes the set of
// streams.
std::uint32_t Attempt::addVideoEncoder()
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_H263);
    if (!codec)
        return kConversionNoEncoder;
    m_videoEncoder.reset(avcodec_alloc_context3(codec));
    AVCodecContext& enc = *m_videoEncoder;
    enc.width = m_job.width;
    enc.height = m_job.height;
    enc.pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one output picture, so timestamps are plain picture numbers: at 10 pictures a
    // second, number 25 is shown at 2500 ms.
    enc.time_base = AVRational{1, m_job.frameRate};
    enc.framerate = AVRational{m_job.frameRate, 1};
    enc.gop_size = m_job.keyFrameInterval;
    // H.263 overshoots a plain target rate; its rate control holds to a maximum and a buffer.
    enc.bit_rate = m_job.videoBitRate;
    enc.rc_max_rate = m_job.videoBitRate;
    // The buffer holds one second at the target rate and starts three quarters full: at 64000
    // bit/s that is 64000 bits, with 48000 at the start.
    enc.rc_buffer_size = static_cast<int>(m_job.videoBitRate);
    enc.rc_initial_buffer_occupancy = enc.rc_buffer_size * 3 / 4;
    enc.thread_count = 1;
    // Some containers keep the codec's setup data in their own header and not in the stream. The
    // encoder must know this before it is opened.
    if (m_output->oformat->flags & AVFMT_GLOBALHEADER)
        enc.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The size and rates come from the job, so a refusal here is reported as a bad request, not as
    // a missing encoder.
    if (avcodec_open2(&enc, codec, nullptr) < 0)
        return kConversionBadRequest;
    m_videoOut = avformat_new_stream(m_output.get(), nullptr);
    if (!m_videoOut || avcodec_parameters_from_context(m_videoOut->codecpar, &enc) < 0)
        return kConversionWriteFailed;
    m_videoOut->time_base = enc.time_base;
    m_videoOut->avg_frame_rate = enc.framerate;

    // One picture buffer is allocated here and reused for the whole clip. Format and size must be
    // set first, since the allocation is computed from them.
    m_scaled.reset(av_frame_alloc());
    m_scaled->format = AV_PIX_FMT_YUV420P;
    m_scaled->width = enc.width;
    m_scaled->height = enc.height;
    if (av_frame_get_buffer(m_scaled.get(), 0) < 0)
        return kConversionWriteFailed;
    return kConversionDone;
}

std::uint32_t Attempt::addAudioEncoder()
{
    // Asked for by name, so a build of the library without this encoder ends the job with
    // kConversionNoEncoder as soon as there is sound to encode.
    const AVCodec* codec = avcodec_find_encoder_by_name("libopencore_amrnb");
    if (!codec)
        return kConversionNoEncoder;
    m_audioEncoder.reset(avcodec_alloc_context3(codec));
    AVCodecContext& enc = *m_audioEncoder;
    enc.sample_rate = kAmrSampleRate;
    enc.sample_fmt = AV_SAMPLE_FMT_S16;
    av_channel_layout_default(&enc.ch_layout, 1);
    enc.bit_rate = kAmrBitRates[static_cast<std::size_t>(std::clamp(m_job.amrMode, 0, 7))];
    // One tick is one sample, which lets handleAudioFrame() use its running sample count as the
    // timestamp.
    enc.time_base = AVRational{1, kAmrSampleRate};
    if (m_output->oformat->flags & AVFMT_GLOBALHEADER)
        enc.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(&enc, codec, nullptr) < 0)
        return kConversionNoEncoder;
    m_audioOut = avformat_new_stream(m_output.get(), nullptr);
    if (!m_audioOut || avcodec_parameters_from_context(m_audioOut->codecpar, &enc) < 0)
        return kConversionWriteFailed;
    m_audioOut->time_base = enc.time_base;

    // Decoded frames rarely match the encoder's frame size, so converted samples wait here until a
    // whole frame is available. The size is only a starting capacity; the FIFO grows when more is
    // written.
    m_fifo.reset(av_audio_fifo_alloc(enc.sample_fmt, 1, enc.frame_size * 4));
    m_audioFrame.reset(av_frame_alloc());
    m_audioFrame->format = enc.sample_fmt;
    m_audioFrame->sample_rate = enc.sample_rate;
    m_audioFrame->nb_samples = enc.frame_size;
    av_channel_layout_copy(&m_audioFrame->ch_layout, &enc.ch_layout);
    if (!m_fifo || av_frame_get_buffer(m_audioFrame.get(), 0) < 0)
        return kConversionWriteFailed;
    return kConversionDone;
}

// Runs after openInput(), whose m_audioIn decides whether a sound stream is added. The order
// inside matters too: the container first, then its streams, then the file, and the header last.
std::uint32_t Attempt::openOutput()
{
    AVFormatContext* raw = nullptr;
    const QByteArray path = QFile::encodeName(m_partPath);
    avformat_alloc_output_context2(&raw, nullptr, m_job.video ? "3gp" : "amr", path.constData());
    if (!raw)
        return kConversionWriteFailed;
    m_output.reset(raw);
    if (m_job.video) {
        if (const std::uint32_t result = addVideoEncoder())
            return result;
    }
    if (m_audioIn >= 0) {
        if (const std::uint32_t result = addAudioEncoder())
            return result;
    }
    if (avio_open(&m_output->pb, path.constData(), AVIO_FLAG_WRITE) < 0)
        return kConversionWriteFailed;
    // The muxer may change the streams' time bases here, which is why write() rescales each packet
    // and does not assume the encoder's units.
    if (avformat_write_header(m_output.get(), nullptr) < 0)
        return kConversionWriteFailed;
    return kConversionDone;
}

// Tells whether the file would still be within the limit with this packet added; a limit of 0
// means none.
bool Attempt::fits(const AVPacket& packet) const
{
    if (m_job.sizeLimit == 0)
        return true;
    // The packet being tested is counted as well, hence the + 1. With 99 packets written, a video
    // file is charged 2048 + 8 * 100 = 2848 bytes besides the payload; a sound-only file is
    // charged a flat 6.
    const std::uint64_t container = m_job.video ? kContainerFixedBytes + kContainerBytesPerSample * (m_samples + 1) : 6;
    return container + m_payloadBytes + static_cast<std::uint64_t>(packet.size) <= m_job.sizeLimit;
}

std::uint32_t Attempt::write(AVPacket& packet, AVStream& stream, AVCodecContext& encoder)
{
    // The first packet that does not fit closes the output for good. Otherwise small sound packets
    // would still slip in after a large picture was refused, and the sound would run on past the
    // pictures. Reaching the limit is not an error, so the caller sees success.
    if (m_full || !fits(packet)) {
        m_full = true;
        av_packet_unref(&packet);
        return kConversionDone;
    }
    // The end time, and the size below it, must be read before the packet is handed over:
    // rescaling changes the times, and the muxer takes the packet's data and leaves it blank.
    const std::int64_t endMs = toMs(packet.pts + packet.duration, encoder.time_base);
    m_writtenEndMs = std::max(m_writtenEndMs, endMs);
    m_payloadBytes += static_cast<std::uint64_t>(packet.size);
    ++m_samples;
    av_packet_rescale_ts(&packet, encoder.time_base, stream.time_base);
    packet.stream_index = stream.index;
    // Packets of the two streams arrive here in the order they were encoded; the interleaving call
    // holds them back as needed to store them in time order.
    return av_interleaved_write_frame(m_output.get(), &packet) < 0 ? kConversionWriteFailed : kConversionDone;
}

// Sends one frame and writes every packet the encoder then has ready, which may be none or
// several. A null frame starts the final drain, after which the encoder takes no more input.
std::uint32_t Attempt::encode(AVCodecContext& encoder, AVStream& stream, const AVFrame* frame)
{
    if (avcodec_send_frame(&encoder, frame) < 0)
        return kConversionWriteFailed;
    for (;;) {
        const int received = avcodec_receive_packet(&encoder, m_encoded.get());
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return kConversionDone;
        if (received < 0)
            return kConversionWriteFailed;
        // write() computes the end time from timestamp plus duration, so a video packet without a
        // duration is given one tick, the length of one picture.
        if (m_encoded->duration == 0 && &encoder == m_videoEncoder.get())
            m_encoded->duration = 1;
        if (const std::uint32_t result = write(*m_encoded, stream, encoder))
            return result;
    }
}

// Turns decoded pictures of any size and rate into the fixed size and constant rate of the output.
std::uint32_t Attempt::handleVideoFrame(const AVFrame& frame)
{
    const AVStream& in = *m_input->streams[m_videoIn];
    const std::int64_t ms = toMs(frame.best_effort_timestamp, in.time_base) - m_startMs;
    if (m_maxMs >= 0 && ms >= m_maxMs)
        return kConversionDone;
    // Constant frame rate: each output slot shows the latest input frame that began before it.
    const std::int64_t lastIndex = ms * m_job.frameRate / 1000;
    // This picture's slot is already filled, so the input runs faster than the output. At 10
    // pictures a second, input at 0, 40, 80 and 120 ms maps to slots 0, 0, 0 and 1, and the middle
    // two are dropped before any scaling is done.
    if (lastIndex < m_nextVideoIndex)
        return kConversionDone;
    // Made from each frame's own size and format, which may change within a stream.
    m_scaler.reset(sws_getCachedContext(m_scaler.release(), frame.width, frame.height,
                                        static_cast<AVPixelFormat>(frame.format), m_job.width, m_job.height,
                                        AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr));
    // The scaler call above takes over the old context and either returns it again or frees it and
    // makes a new one. That is why m_scaler gives up ownership before the call.
    if (!m_scaler)
        return kConversionUnreadable;
    // The encoder may still hold a reference to the previous picture's buffer; this gives us one
    // of our own before it is overwritten.
    if (av_frame_make_writable(m_scaled.get()) < 0)
        return kConversionWriteFailed;
    sws_scale(m_scaler.get(), frame.data, frame.linesize, 0, frame.height, m_scaled->data, m_scaled->linesize);
    // The same scaled picture is encoded once for every slot still open up to its own, so a gap in
    // the input leaves no hole in the output numbering.
    for (; m_nextVideoIndex <= lastIndex && !m_full; ++m_nextVideoIndex) {
        m_scaled->pts = m_nextVideoIndex;
        if (const std::uint32_t result = encode(*m_videoEncoder, *m_videoOut, m_scaled.get()))
            return result;
    }
    return kConversionDone;
}

bool Attempt::ensureResampler(const AVFrame& frame)
{
    // Made from the decoded frames themselves: some decoders settle their format only then.
    const bool same = m_resampler && frame.format == m_resampledFormat && frame.sample_rate == m_resampledRate
        && av_channel_layout_compare(&frame.ch_layout, &m_resampledLayout) == 0;
    if (same)
        return true;
    // The target side is taken from the opened encoder, so the converted samples always match what
    // it accepts.
    AVCodecContext& enc = *m_audioEncoder;
    AVChannelLayout inputLayout{};
    if (av_channel_layout_copy(&inputLayout, &frame.ch_layout) < 0)
        return false;
    SwrContext* resampler = nullptr;
    const int allocated = swr_alloc_set_opts2(&resampler, &enc.ch_layout, enc.sample_fmt, enc.sample_rate, &inputLayout,
                            static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
    av_channel_layout_uninit(&inputLayout);
    if (allocated < 0)
        return false;
    // Ownership passes to m_resampler before initialisation, so a failure frees the context, and
    // the empty pointer makes the next frame try again.
    m_resampler.reset(resampler);
    if (swr_init(resampler) < 0) {
        m_resampler.reset();
        return false;
    }
    m_resampledFormat = frame.format;
    m_resampledRate = frame.sample_rate;
    av_channel_layout_uninit(&m_resampledLayout);
    return av_channel_layout_copy(&m_resampledLayout, &frame.ch_layout) == 0;
}

// Converts one decoded frame, queues the samples and encodes as many whole frames as the queue
// holds. A null frame means the end: the resampler's remainder is flushed and the last frame
// padded. pump() must make that call after the decoder is drained and before the encoder is.
std::uint32_t Attempt::handleAudioFrame(const AVFrame* frame)
{
    const int frameSize = m_audioEncoder->frame_size;
    if (frame) {
        const AVStream& in = *m_input->streams[m_audioIn];
        const std::int64_t ms = toMs(frame->best_effort_timestamp, in.time_base) - m_startMs;
        // The cut works on whole decoded frames: one that begins before it is kept in full, even
        // if it runs past.
        if (m_maxMs >= 0 && ms >= m_maxMs)
            return kConversionDone;
    }
    if (frame && !ensureResampler(*frame))
        return kConversionUnreadable;
    if (!m_resampler)
        return kConversionDone; // no sound was decoded
    // An upper bound that includes samples still held inside the resampler, so with no new input
    // it gives the room needed for the flush.
    const int capacity = static_cast<int>(swr_get_out_samples(m_resampler.get(), frame ? frame->nb_samples : 0));
    if (capacity > 0) {
        std::uint8_t* converted = nullptr;
        if (av_samples_alloc(&converted, nullptr, 1, capacity, AV_SAMPLE_FMT_S16, 0) < 0)
            return kConversionWriteFailed;
        const int count = swr_convert(m_resampler.get(), &converted, capacity,
                                      frame ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr,
                                      frame ? frame->nb_samples : 0);
        const int stored = count > 0 ? av_audio_fifo_write(m_fifo.get(), reinterpret_cast<void**>(&converted), count) : 0;
        av_freep(&converted);
        if (count < 0 || stored < count)
            return kConversionWriteFailed;
    }
    // At the end the last partial frame is filled with silence: the encoder takes whole frames.
    if (!frame && av_audio_fifo_size(m_fifo.get()) % frameSize) {
        // With 200 samples queued and frames of 160, 40 are left over, so 120 zeros are added and
        // the queue yields exactly two frames.
        const int missing = frameSize - av_audio_fifo_size(m_fifo.get()) % frameSize;
        std::vector<std::int16_t> silence(static_cast<std::size_t>(missing), 0);
        void* data = silence.data();
        av_audio_fifo_write(m_fifo.get(), &data, missing);
    }
    while (av_audio_fifo_size(m_fifo.get()) >= frameSize && !m_full) {
        // As with the pictures, the encoder may still refer to the last frame's buffer.
        if (av_frame_make_writable(m_audioFrame.get()) < 0)
            return kConversionWriteFailed;
        av_audio_fifo_read(m_fifo.get(), reinterpret_cast<void**>(m_audioFrame->data), frameSize);
        // Sound is timed by counting samples, not by the input's timestamps: with frames of 160
        // the values run 0, 160, 320 and so on, 20 ms apart.
        m_audioFrame->pts = m_audioSamples;
        m_audioSamples += frameSize;
        if (const std::uint32_t result = encode(*m_audioEncoder, *m_audioOut, m_audioFrame.get()))
            return result;
    }
    return kConversionDone;
}

// Feeds one packet to its decoder and passes each resulting frame to the matching handler. A null
// packet drains the frames the decoder still holds back. Decoding errors are tolerated; only a
// handler's failure ends the attempt.
std::uint32_t Attempt::decodePacket(const AVPacket* packet, bool video)
{
    AVCodecContext& decoder = video ? *m_videoDecoder : *m_audioDecoder;
    if (avcodec_send_packet(&decoder, packet) < 0 && packet)
        return kConversionDone; // a damaged packet is skipped, as players do
    for (;;) {
        const int received = avcodec_receive_frame(&decoder, m_decoded.get());
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return kConversionDone;
        if (received < 0)
            return kConversionDone;
        const std::uint32_t result = video ? handleVideoFrame(*m_decoded) : handleAudioFrame(m_decoded.get());
        av_frame_unref(m_decoded.get());
        if (result)
            return result;
    }
}

// Holds reports back until the time has moved a full step past the last one. Packets of two
// streams are not in strict time order, and a time that goes backwards fails the same test, so
// reported values only rise within an attempt.
void Attempt::reportProgress(std::int64_t ms)
{
    if (ms - m_reportedMs < kProgressStepMs)
        return;
    m_reportedMs = ms;
    if (m_progress)
        m_progress(kStepProgress, static_cast<std::uint32_t>(std::max<std::int64_t>(ms, 0)));
}

// The main loop: reads packets until the end of the input, the cut, the byte limit or a cancel,
// then flushes everything still in flight.
std::uint32_t Attempt::pump(std::int64_t maxMs)
{
    PacketPtr packet(av_packet_alloc());
    while (!m_full) {
        // Checked once per packet, so a cancel takes effect between packets; the draining below no
        // longer looks at it.
        if (m_cancel.load())
            return kConversionCancelled;
        const int read = av_read_frame(m_input.get(), packet.get());
        if (read == AVERROR_EOF)
            break;
        if (read < 0)
            return kConversionUnreadable;
        const int index = packet->stream_index;
        if (index == m_videoIn || index == m_audioIn) {
            const AVStream& in = *m_input->streams[index];
            // The decoding time stands in when a packet has no presentation time.
            const std::int64_t ms = toMs(packet->pts == AV_NOPTS_VALUE ? packet->dts : packet->pts, in.time_base) - m_startMs;
            // With a cut at 5000 ms, reading stops at the first packet later than 7000 ms. Frames
            // between the two are decoded but dropped by the handlers.
            if (maxMs >= 0 && ms > maxMs + kCutReadAheadMs) {
                av_packet_unref(packet.get());
                break;
            }
            reportProgress(maxMs >= 0 ? std::min(ms, maxMs) : ms);
            if (const std::uint32_t result = decodePacket(packet.get(), index == m_videoIn)) {
                av_packet_unref(packet.get());
                return result;
            }
        }
        av_packet_unref(packet.get());
    }
    // Drain the decoders and then the encoders.
    if (m_videoIn >= 0) {
        // The decoder goes first because its last frames still have to pass through the encoder,
        // which accepts nothing after its own drain has begun.
        if (const std::uint32_t result = decodePacket(nullptr, true))
            return result;
        if (const std::uint32_t result = encode(*m_videoEncoder, *m_videoOut, nullptr))
            return result;
    }
    if (m_audioIn >= 0) {
        if (const std::uint32_t result = decodePacket(nullptr, false))
            return result;
        // Comes between the two drains: it pushes the resampler's and the queue's remainder into
        // the encoder while that still takes frames.
        if (const std::uint32_t result = handleAudioFrame(nullptr))
            return result;
        if (const std::uint32_t result = encode(*m_audioEncoder, *m_audioOut, nullptr))
            return result;
    }
    return kConversionDone;
}

// Carries out the whole attempt in fixed order: input, output, packets, trailer. An object is good
// for one run, since the counters and the full flag are not reset. On failure a partial file may
// remain, which transcode() removes.
std::uint32_t Attempt::run(std::int64_t maxMs, bool reportTotal)
{
    m_maxMs = maxMs;
    if (const std::uint32_t result = openInput())
        return result;
    if (reportTotal && m_progress)
        m_progress(kStepTotal, static_cast<std::uint32_t>(std::max<std::int64_t>(m_inputDurationMs, 0)));
    if (const std::uint32_t result = openOutput())
        return result;
    if (const std::uint32_t result = pump(maxMs))
        return result;
    // Not even one packet was accepted, so there is no clip to finish.
    if (m_samples == 0)
        return kConversionLimitTooSmall;
    // For 3GP this writes the index, without which the file cannot be played. It also sends out
    // the packets still held for interleaving.
    if (av_write_trailer(m_output.get()) < 0)
        return kConversionWriteFailed;
    m_output.reset(); // closes the file
    // A closing report that never falls below the last one made.
    if (m_progress)
        m_progress(kStepProgress, static_cast<std::uint32_t>(std::max<std::int64_t>(m_reportedMs, m_writtenEndMs)));
    return kConversionDone;
}

} // namespace

// The five standard H.263 picture sizes; width and height must match as a pair.
bool isH263Size(int width, int height)
{
    static constexpr std::array<std::pair<int, int>, 5> kSizes = {
        std::pair{128, 96}, std::pair{176, 144}, std::pair{352, 288}, std::pair{704, 576}, std::pair{1408, 1152}};
    return std::find(kSizes.begin(), kSizes.end(), std::pair{width, height}) != kSizes.end();
}

// Encodes to a side file, measures it and, if it is over the limit, starts again with an earlier
// cut. The output name is only taken by a finished file that fits; the other ways out remove the
// side file.
TranscodeOutcome transcode(const TranscodeJob& job, const std::atomic<bool>& cancel,
                           const TranscodeProgress& progress)
{
    if (job.video && !isH263Size(job.width, job.height))
        return {kConversionBadRequest, 0};
    // Applies to sound-only jobs as well, so both values must be positive there too.
    if (job.frameRate <= 0 || job.videoBitRate <= 0)
        return {kConversionBadRequest, 0};
    const QString partPath = job.outputPath + QStringLiteral(".part");
    const QByteArray partName = QFile::encodeName(partPath);

    std::int64_t maxMs = -1;
    for (int attempt = 0; attempt < kMaxFitAttempts; ++attempt) {
        std::uint32_t result = kConversionDone;
        std::int64_t endMs = 0;
        {
            // The inner scope destroys the attempt, and with it any open output, before the side
            // file is measured, renamed or removed.
            Attempt run(job, partPath, cancel, progress);
            result = run.run(maxMs, attempt == 0);
            endMs = run.writtenEndMs();
        }
        // Failures and cancels are final; only a file that came out too large leads to another
        // attempt.
        if (result != kConversionDone) {
            std::remove(partName.constData());
            return {result, 0};
        }
        const qint64 size = QFileInfo(partPath).size();
        if (job.sizeLimit == 0 || static_cast<std::uint64_t>(size) <= job.sizeLimit) {
            if (std::rename(partName.constData(), QFile::encodeName(job.outputPath).constData()) != 0) {
                std::remove(partName.constData());
                return {kConversionWriteFailed, 0};
            }
            return {kConversionDone, static_cast<std::uint32_t>(std::max<std::int64_t>(endMs, 0))};
        }
        // The estimate was short: cut the clip in proportion, with some room to spare.
        maxMs = static_cast<std::int64_t>(static_cast<double>(endMs) * static_cast<double>(job.sizeLimit)
                                          / static_cast<double>(size) * 0.9);
        // The new attempt counts its progress from zero again, so the listener is given the
        // shorter total first.
        if (progress)
            progress(kTotalChanged, static_cast<std::uint32_t>(std::max<std::int64_t>(maxMs, 0)));
        // A cut at 0 ms would keep nothing, so trying again is pointless. For comparison, a clip
        // of 10000 ms that came to 1100000 bytes with a limit of 1000000 is cut at 8181 ms.
        if (maxMs <= 0)
            break;
    }
    // Reached when the cut shrank to nothing or the attempts ran out with the file still too
    // large.
    std::remove(partName.constData());
    return {kConversionLimitTooSmall, 0};
}

} // namespace engines::internal
