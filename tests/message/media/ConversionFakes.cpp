// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/message/media/ConversionFakes.h"

#include <QFile>

#include <chrono>

using namespace engines;

namespace conversionfakes {

namespace {

// Generous: a real conversion shares the machine with other builds.
constexpr auto kCompletionTimeout = std::chrono::seconds(120);

} // namespace

// Registers one callback for both progress and completion, and it ignores every code but
// kConversionFinished. It captures a copy of m_state rather than this, so a late call does not
// touch the WaitingProgress object.
WaitingProgress::WaitingProgress(const std::shared_ptr<IConverterEngine>& engine)
{
    const ConverterCallback callback = [state = m_state](std::uint32_t code, std::uint32_t first,
                                                         std::uint32_t second, std::uint32_t) {
        if (code != kConversionFinished)
            return;
        // The three fields change under the lock, so run() cannot see done without the result that
        // belongs to it.
        std::lock_guard lock(state->lock);
        state->done = true;
        state->result = first;
        state->value = second;
        state->finished.notify_all();
    };
    engine->SetProgressCallback(callback, 3, 5000);
    engine->SetCompletionCallback(callback, 3, kConversionFinished);
}

// Waits on the state that the callback fills. The predicate is tested before sleeping, so a
// conversion that finished before run() was called, as RecordingEngine::Start does it, returns at
// once. On a timeout the result becomes kConversionCancelled and the return value is false.
bool WaitingProgress::run()
{
    std::unique_lock lock(m_state->lock);
    if (!m_state->finished.wait_for(lock, kCompletionTimeout, [this] { return m_state->done; }))
        m_state->result = kConversionCancelled;
    return m_state->done && m_state->result == kConversionDone;
}

bool RecordingUi::editSettings(Pages pages, std::uint32_t budget)
{
    sheets.push_back(pages);
    budgets.push_back(budget);
    return answerSheet(pages);
}

std::unique_ptr<ConversionProgress> RecordingUi::attachProgress(const std::shared_ptr<IConverterEngine>& engine)
{
    ++progressShown;
    return std::make_unique<WaitingProgress>(engine);
}

void* RecordingEngine::queryInterface(const Guid& iid)
{
    // The cast matters because the result is a void pointer: the caller will use it as an
    // IConverterEngine, so it must hold the address of that base.
    if (iid == IUnknown::kIid || iid == IConverterEngine::kIid)
        return static_cast<IConverterEngine*>(this);
    return nullptr;
}

// The call is recorded even when it fails. A failure reports format 0 and status 2 along with
// E_FAIL.
HRESULT RecordingEngine::Open(const QString&, std::int32_t& formatOut, std::int32_t& status)
{
    calls << QStringLiteral("Open");
    formatOut = openFails ? 0 : format;
    status = openFails ? 2 : 0;
    return openFails ? E_FAIL : S_OK;
}

HRESULT RecordingEngine::Close()
{
    calls << QStringLiteral("Close");
    return S_OK;
}

HRESULT RecordingEngine::GetMediaInfo(MediaInfo& out)
{
    calls << QStringLiteral("GetMediaInfo");
    out = info;
    return S_OK;
}

HRESULT RecordingEngine::RequestConversion(const ConversionRequest& r, const std::uint8_t* videoParams,
                                           std::size_t videoParamsSize, const std::uint8_t* audioParams,
                                           std::size_t audioParamsSize, std::uint32_t& code)
{
    calls << QStringLiteral("RequestConversion");
    request = r;
    // The blocks belong to the caller, so their bytes are copied for the test to look at later.
    videoBlock.assign(videoParams, videoParams + videoParamsSize);
    audioBlock.assign(audioParams, audioParams + audioParamsSize);
    code = requestCode;
    return requestFails ? E_FAIL : S_OK;
}

// Stored for Start to call; unlike most of the engine's work, this leaves no entry in calls.
HRESULT RecordingEngine::SetCompletionCallback(ConverterCallback callback, std::uint32_t, std::uint32_t)
{
    m_completion = std::move(callback);
    return S_OK;
}

// Does the whole conversion before returning: it writes the output, then reports completion on the
// caller's thread. With startFails set, the code is still filled in, but there is neither a file
// nor a callback.
HRESULT RecordingEngine::Start(const QString& outputBase, std::int32_t targetFormat, std::uint32_t& code)
{
    calls << QStringLiteral("Start");
    startBase = outputBase;
    startFormat = targetFormat;
    code = startCode;
    if (startFails)
        return E_FAIL;
    if (completionResult == kConversionDone) {
        // Format 12 gives base.3gp, any other base.amr. The file is closed at the end of this
        // block, so whoever is told of completion finds it fully written.
        QFile output(outputBase + (targetFormat == 12 ? QStringLiteral(".3gp") : QStringLiteral(".amr")));
        output.open(QIODevice::WriteOnly);
        output.write("converted");
    }
    if (m_completion)
        m_completion(kConversionFinished, completionResult, completionValue, 0);
    return S_OK;
}

// The callback is dropped, so this engine reports completion but no progress in between.
HRESULT RecordingEngine::SetProgressCallback(ConverterCallback, std::uint32_t, std::uint32_t)
{
    return S_OK;
}

// Just records the call; it does not trigger the completion callback.
HRESULT RecordingEngine::Cancel()
{
    calls << QStringLiteral("Cancel");
    return S_OK;
}

HRESULT RecordingEngine::GetItems(std::vector<std::uint32_t>& items)
{
    items.assign(1, 0);
    return S_OK;
}

HRESULT RecordingEngine::GetInputTypes(std::vector<std::int32_t>& codes)
{
    codes = inputTypes;
    return S_OK;
}

} // namespace conversionfakes
