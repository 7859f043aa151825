// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engines/internal/ConverterEngineObject.h"

#include <cstring>

namespace engines::internal {

namespace {

// Converts one opened media file to 3GP or AMR on a background thread. The calls build on one
// another: Open probes the input, RequestConversion checks and stores the settings, and Start
// combines both into a job for the worker. Opening again drops the earlier request, so settings
// must follow Open. The worker owns a copy of its job and shares with its callers just the two
// atomic flags and the callbacks behind their lock. Cancelling is a flag handed to the transcoder,
// and a cancelled run still ends with the completion callback.
constexpr std::int32_t kStatusOk = 0;
constexpr std::int32_t kStatusUnreadable = 2;

// The formats FFmpeg reads for us, as the converter's callers list them.
const std::vector<std::int32_t> kInputTypes = {1, 2, 3, 5, 6, 7, 8, 11, 12, 13};

template <class T>
T readLittleEndian(const std::uint8_t* bytes)
{
    // Copied instead of cast because the fields may sit at odd offsets, such as the frame rate at
    // byte 1 of the video block.
    T value;
    std::memcpy(&value, bytes, sizeof value); // the blocks are little-endian, as is this machine
    return value;
}

} // namespace

ConverterEngineObject::~ConverterEngineObject()
{
    // Set before the join, so that destruction does not wait for a whole conversion to run
    // through.
    m_cancel = true;
    finishWorker();
}

void* ConverterEngineObject::queryInterface(const Guid& iid)
{
    if (iid == IUnknown::kIid || iid == IConverterEngine::kIid)
        return static_cast<IConverterEngine*>(this);
    return nullptr;
}

void ConverterEngineObject::finishWorker()
{
    // A callback that closes the engine from the worker itself must not wait for itself.
    if (m_worker.joinable() && m_worker.get_id() != std::this_thread::get_id())
        m_worker.join();
}

HRESULT ConverterEngineObject::Open(const QString& path, std::int32_t& format, std::int32_t& status)
{
    // While a job runs, the call is refused and leaves `format` and `status` untouched.
    if (m_running)
        return E_UNEXPECTED;
    Close();
    m_open = path.isEmpty() ? std::nullopt : probeAudioVideo(path);
    format = m_open ? static_cast<std::int32_t>(m_open->format) : 0;
    status = m_open ? kStatusOk : kStatusUnreadable;
    if (!m_open)
        return E_FAIL;
    m_path = path;
    return S_OK;
}

HRESULT ConverterEngineObject::Close()
{
    // The flag must be raised before the join below, which would otherwise last as long as the
    // rest of the conversion.
    if (m_running)
        Cancel();
    finishWorker();
    m_open.reset();
    m_path.clear();
    m_request.reset();
    return S_OK;
}

HRESULT ConverterEngineObject::GetMediaInfo(MediaInfo& info)
{
    if (!m_open)
        return E_FAIL;
    info = m_open->info;
    return S_OK;
}

// The parameter blocks, when present with exactly the expected size, override the matching fields
// of `request`; otherwise they are ignored. A refused request leaves the previously stored one in
// force.
HRESULT ConverterEngineObject::RequestConversion(const ConversionRequest& request, const std::uint8_t* videoParams,
                                                 std::size_t videoParamsSize, const std::uint8_t* audioParams,
                                                 std::size_t audioParamsSize, std::uint32_t& code)
{
    TranscodeJob job;
    job.width = static_cast<int>(request.width);
    job.height = static_cast<int>(request.height);
    double frameRate = request.frameRate;
    std::uint32_t bitRate = request.videoBitRate;
    if (videoParams && videoParamsSize == kVideoParamsSize) {
        // Byte 0 is skipped: the rate fills bytes 1 to 8 and the bit rate bytes 9 to 12.
        frameRate = readLittleEndian<double>(videoParams + 1);
        bitRate = readLittleEndian<std::uint32_t>(videoParams + 9);
    }
    if (audioParams && audioParamsSize == kAudioParamsSize)
        job.amrMode = static_cast<int>(readLittleEndian<std::uint32_t>(audioParams));
    // Rounds to the nearest whole rate before the range check: 14.7 becomes 15, 0.4 becomes 0 and
    // is refused, 30.4 still passes as 30.
    job.frameRate = static_cast<int>(frameRate + 0.5);
    job.videoBitRate = bitRate;
    job.keyFrameInterval = request.keyFrameInterval > 0 ? static_cast<int>(request.keyFrameInterval) : 30;
    job.sizeLimit = request.sizeLimit;

    // A size of 0 x 0 asks for sound alone; the frame rate and bit rate must be in range even
    // then.
    const bool sound = job.width == 0 && job.height == 0;
    const bool valid = (sound || isH263Size(job.width, job.height)) && job.frameRate >= 1 && job.frameRate <= 30
        && bitRate > 0 && job.amrMode >= 0 && job.amrMode <= 7;
    if (!valid) {
        code = kConversionBadRequest;
        return E_INVALIDARG;
    }
    m_request = job;
    code = kConversionDone;
    return S_OK;
}

HRESULT ConverterEngineObject::SetCompletionCallback(ConverterCallback callback, std::uint32_t, std::uint32_t)
{
    std::lock_guard lock(m_callbackLock);
    m_completion = std::move(callback);
    return S_OK;
}

HRESULT ConverterEngineObject::SetProgressCallback(ConverterCallback callback, std::uint32_t, std::uint32_t)
{
    // Progress is reported in ms of the input against the step's total; callers scale it.
    std::lock_guard lock(m_callbackLock);
    m_progress = std::move(callback);
    return S_OK;
}

HRESULT ConverterEngineObject::Start(const QString& outputBase, std::int32_t targetFormat, std::uint32_t& code)
{
    if (m_running) {
        code = kConversionBusy;
        return E_UNEXPECTED;
    }
    // The previous worker may have finished without being joined, and assigning to a joinable
    // std::thread would end the program.
    finishWorker();
    if (!m_open || !m_request || outputBase.isEmpty()) {
        code = kConversionNoRequest;
        return E_UNEXPECTED;
    }
    TranscodeJob job = *m_request;
    job.inputPath = m_path;
    if (targetFormat == static_cast<std::int32_t>(EngineFormatCode::ThreeGp)) {
        job.video = true;
        job.outputPath = outputBase + QStringLiteral(".3gp");
    } else if (targetFormat == static_cast<std::int32_t>(EngineFormatCode::Amr)) {
        job.video = false;
        job.outputPath = outputBase + QStringLiteral(".amr");
    } else {
        code = kConversionBadRequest;
        return E_INVALIDARG;
    }
    // A sound request has size 0 x 0, so it is turned down here when the target is 3GP.
    if (job.video && (!m_open->info.hasVideo || !isH263Size(job.width, job.height))) {
        code = kConversionBadRequest;
        return E_INVALIDARG;
    }
    if (!job.video && !m_open->info.hasAudio) {
        code = kConversionUnreadable;
        return E_FAIL;
    }
    m_cancel = false;
    // Both flags are set before the thread exists; set afterwards, they could overwrite the
    // worker's own reset and leave the engine busy for good.
    m_running = true;
    m_worker = std::thread([this, job = std::move(job)] { run(job); });
    code = kConversionDone;
    return S_OK;
}

void ConverterEngineObject::run(TranscodeJob job)
{
    const auto notify = [this](std::uint32_t code, std::uint32_t first, std::uint32_t second) {
        // Copied under the lock but called outside it, so a callback may itself set callbacks
        // without deadlocking.
        ConverterCallback callback;
        {
            std::lock_guard lock(m_callbackLock);
            callback = code == kConversionFinished ? m_completion : m_progress;
        }
        if (callback)
            callback(code, first, second, 0);
    };
    const TranscodeOutcome outcome = transcode(job, m_cancel, [&](std::uint32_t code, std::uint32_t value) {
        notify(code, value, 0);
    });
    // Cleared before completion is reported, so the receiver no longer finds the engine busy.
    m_running = false;
    notify(kConversionFinished, outcome.result, outcome.durationMs);
}

HRESULT ConverterEngineObject::Cancel()
{
    m_cancel = true;
    return S_OK;
}

HRESULT ConverterEngineObject::GetItems(std::vector<std::uint32_t>& items)
{
    items.assign(1, 0); // one pass: decode, scale, encode and write together
    return S_OK;
}

HRESULT ConverterEngineObject::GetInputTypes(std::vector<std::int32_t>& codes)
{
    codes = kInputTypes;
    return S_OK;
}

} // namespace engines::internal
