// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/engines/ConverterEngine.h"
#include "platform/engines/internal/MediaProbe.h"
#include "platform/engines/internal/Transcoder.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

namespace engines::internal {

// The conversion engine: one open input, one request, and a worker thread per Start that reports
// progress and exactly one completion through the registered callbacks.
class ConverterEngineObject final : public IConverterEngine {
public:
    ConverterEngineObject() = default;
    ~ConverterEngineObject() override;
    ConverterEngineObject(const ConverterEngineObject&) = delete;
    ConverterEngineObject& operator=(const ConverterEngineObject&) = delete;

    void* queryInterface(const Guid& iid) override;

    HRESULT Open(const QString& path, std::int32_t& format, std::int32_t& status) override;
    HRESULT Close() override;
    HRESULT GetMediaInfo(MediaInfo& info) override;
    HRESULT RequestConversion(const ConversionRequest& request, const std::uint8_t* videoParams,
                              std::size_t videoParamsSize, const std::uint8_t* audioParams,
                              std::size_t audioParamsSize, std::uint32_t& code) override;
    HRESULT SetCompletionCallback(ConverterCallback callback, std::uint32_t flags, std::uint32_t code) override;
    HRESULT Start(const QString& outputBase, std::int32_t targetFormat, std::uint32_t& code) override;
    HRESULT SetProgressCallback(ConverterCallback callback, std::uint32_t flags, std::uint32_t units) override;
    HRESULT Cancel() override;
    HRESULT GetItems(std::vector<std::uint32_t>& items) override;
    HRESULT GetInputTypes(std::vector<std::int32_t>& codes) override;

private:
    void run(TranscodeJob job);
    void finishWorker();

    std::optional<ProbedMedia> m_open;
    QString m_path;
    std::optional<TranscodeJob> m_request; // sizes, rates and limit; paths filled by Start

    std::mutex m_callbackLock; // the worker reads the callbacks while the UI thread may set them
    ConverterCallback m_progress;
    ConverterCallback m_completion;

    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_running{false};
    std::thread m_worker;
};

} // namespace engines::internal
