// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/platform/engines/ConversionFixture.h"

#include "platform/engines/EngineFactory.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>

using namespace engines;

namespace mediafixtures {

namespace {

// Builds the request and parameter blocks that the converter engine takes, and runs whole
// conversions for tests that need a converted file. convertWithEngine turns the engine's
// asynchronous completion into a blocking call: it registers a callback, opens, requests and
// starts, then waits on a condition variable. The callback refers to locals of that function, so
// the engine is closed and the callback replaced before a finished wait returns.
constexpr auto kConversionTimeout = std::chrono::seconds(120);

} // namespace

// A limit of 0 leaves the output uncut, and conversions of sound alone pass 0 for both sizes.
ConversionRequest conversionRequest(std::uint32_t width, std::uint32_t height, std::uint32_t limit)
{
    ConversionRequest r;
    r.audioEncoderName = QStringLiteral("Kavex AMR-NB Audio Encoder");
    r.videoEncoderName = QStringLiteral("Kavex H.263 Encoder");
    r.width = width;
    r.height = height;
    r.sizeLimit = limit;
    return r;
}

// The fields are packed without padding: the double fills bytes 1 to 8, so the bit rate starts at
// 9 and the next number at 13. memcpy is needed because these offsets are not aligned.
std::array<std::uint8_t, kVideoParamsSize> videoParams()
{
    std::array<std::uint8_t, kVideoParamsSize> block{};
    block[0] = 15;
    const double rate = 10.0;
    std::memcpy(&block[1], &rate, sizeof rate);
    const std::uint32_t bitRate = 57344;
    const std::uint32_t thirty = 30;
    std::memcpy(&block[9], &bitRate, 4);
    std::memcpy(&block[13], &thirty, 4);
    block[18] = 10;
    return block;
}

std::array<std::uint8_t, kAudioParamsSize> audioParams()
{
    std::array<std::uint8_t, kAudioParamsSize> block{};
    block[0] = 7;
    block[8] = 4;
    return block;
}

bool convertWithEngine(const QString& input, const QString& outputBase, std::int32_t target, std::uint32_t width,
                       std::uint32_t height)
{
    std::shared_ptr<IUnknown> object;
    if (failed(createInstance(CLSID_ConverterEngine, object)))
        return false;
    const auto engine = interfaceCast<IConverterEngine>(object);
    std::mutex lock;
    std::condition_variable done;
    std::optional<std::uint32_t> result;
    engine->SetCompletionCallback(
        [&](std::uint32_t code, std::uint32_t first, std::uint32_t, std::uint32_t) {
            if (code != kConversionFinished)
                return;
            std::lock_guard guard(lock);
            result = first;
            done.notify_all();
        },
        3, kConversionFinished);
    std::int32_t format = 0;
    std::int32_t status = 0;
    std::uint32_t code = 0;
    const auto video = videoParams();
    const auto audio = audioParams();
    // Start fails without an accepted request, so the calls run in this order and stop at the
    // first failure.
    if (failed(engine->Open(input, format, status)) ||
        failed(engine->RequestConversion(conversionRequest(width, height, 0), video.data(), video.size(), audio.data(),
                                         audio.size(), code)) ||
        failed(engine->Start(outputBase, target, code)))
        return false;
    bool finished = false;
    {
        std::unique_lock guard(lock);
        // The predicate also covers a completion that arrived before the wait began.
        finished = done.wait_for(guard, kConversionTimeout, [&] { return result.has_value(); });
    }
    // The guard's scope has ended, so a callback that is still running can take the lock while the
    // engine closes.
    engine->Close();
    engine->SetCompletionCallback({}, 3, kConversionFinished);
    return finished && *result == 0;
}

} // namespace mediafixtures
