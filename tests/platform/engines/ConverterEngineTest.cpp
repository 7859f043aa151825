// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engines/ConverterEngine.h"
#include "platform/engines/EngineFactory.h"
#include "tests/platform/engines/ConversionFixture.h"
#include "tests/platform/engines/MediaFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace engines;
namespace fx = mediafixtures;
using fx::audioParams;
using fx::videoParams;

namespace {

// Runs real conversions through the engine and compares its own reports with a probe of the
// written files. The source media are made once for the suite, while each test gets a new engine,
// log and output folder. startConversion opens, requests and starts; the outcome then arrives on
// the engine's thread, where CallbackLog stores it under a lock. A test therefore has to wait for
// the completion before it reads the result, and resets the log before it starts another
// conversion.
constexpr auto kConversionTimeout = std::chrono::seconds(120);

// Collects the callbacks, which come from the engine's own thread.
class CallbackLog {
public:
    // One handler serves both the progress and the completion slot and tells the events apart by
    // their code. It captures this log by pointer, so the log has to outlive the engine that holds
    // the callback.
    ConverterCallback callback()
    {
        return [this](std::uint32_t code, std::uint32_t first, std::uint32_t second, std::uint32_t) {
            std::lock_guard lock(m_lock);
            if (code == kConversionFinished) {
                ++m_completions;
                // For a completion the first value is the result, 0 on success, and the second the
                // length of the output in milliseconds.
                m_result = first;
                m_duration = second;
                m_thread = std::this_thread::get_id();
                m_done.notify_all();
            } else if (code == kStepProgress) {
                m_progress.push_back(first);
                m_done.notify_all();
            } else if (code == kStepTotal || code == kTotalChanged) {
                // The total can change during a conversion, so the latest value replaces the
                // earlier one.
                m_total = first;
            }
        };
    }
    // Needed between two conversions of one test: an old completion would satisfy the next wait at
    // once, and old progress would break the check for rising values.
    void reset()
    {
        std::lock_guard lock(m_lock);
        m_completions = 0;
        m_result = 0xFFFFFFFF;
        m_duration = 0;
        m_total = 0;
        m_progress.clear();
    }
    bool waitForProgress()
    {
        std::unique_lock lock(m_lock);
        return m_done.wait_for(lock, kConversionTimeout, [this] { return !m_progress.empty() || m_completions > 0; });
    }
    // Returns true at once if the completion came before the call, and false when none arrives
    // within the timeout.
    bool waitForCompletion()
    {
        std::unique_lock lock(m_lock);
        return m_done.wait_for(lock, kConversionTimeout, [this] { return m_completions > 0; });
    }
    // Takes the lock because tests also read the count when no completion was waited for.
    int completions()
    {
        std::lock_guard lock(m_lock);
        return m_completions;
    }
    // This getter and the ones below take no lock. Call them after waitForCompletion has returned
    // true, since its lock makes the values written by the engine's thread visible here.
    std::uint32_t result() const { return m_result; }
    std::uint32_t duration() const { return m_duration; }
    std::uint32_t total() const { return m_total; }
    std::thread::id thread() const { return m_thread; }
    const std::vector<std::uint32_t>& progress() const { return m_progress; }

private:
    std::mutex m_lock;
    std::condition_variable m_done;
    int m_completions = 0;
    // 0 means success, so the start value has to differ from it, or a completion that never came
    // would look like a good one.
    std::uint32_t m_result = 0xFFFFFFFF;
    std::uint32_t m_duration = 0;
    std::uint32_t m_total = 0;
    std::thread::id m_thread;
    std::vector<std::uint32_t> m_progress;
};

// The rate is a fraction in text: "10/1" gives 10.0 and "30000/1001" about 29.97. A missing value
// or a zero denominator, as in "0/0", gives 0.0.
double frameRate(const QJsonObject& stream)
{
    const QStringList parts = stream.value(QStringLiteral("avg_frame_rate")).toString().split(QLatin1Char('/'));
    return parts.size() == 2 && parts[1].toDouble() != 0 ? parts[0].toDouble() / parts[1].toDouble() : 0.0;
}

} // namespace

// Shares the source media between tests, which works because they only read them. Whatever a test
// writes goes into its own m_out folder.
class ConverterEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Held by pointer so that TearDownTestSuite can delete the folder with its media, and not
        // only the end of the program.
        s_dir = new QTemporaryDir;
        s_clip = s_dir->filePath(QStringLiteral("clip.mp4"));
        s_long = s_dir->filePath(QStringLiteral("long.avi"));
        s_tone = s_dir->filePath(QStringLiteral("tone.wav"));
        // Tests take their expected lengths from here: 3 seconds for the clip and 2 for the tone,
        // so a change has to be made in both places.
        fx::makeClip(s_clip, 3, QStringLiteral("320x240"),
                     {QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-c:a"), QStringLiteral("aac")});
        fx::makeClip(s_long, 10, QStringLiteral("320x240"),
                     {QStringLiteral("-c:v"), QStringLiteral("mjpeg"), QStringLiteral("-q:v"), QStringLiteral("10"),
                      QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")});
        fx::makeTone(s_tone, 2, 44100);
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    void SetUp() override
    {
        std::shared_ptr<IUnknown> object;
        ASSERT_EQ(createInstance(CLSID_ConverterEngine, object), S_OK);
        m_engine = interfaceCast<IConverterEngine>(object);
        ASSERT_TRUE(m_engine);
        // Each call of callback makes a new function object, but all of them write to the same
        // log.
        m_engine->SetProgressCallback(m_log.callback(), 3, 5000);
        m_engine->SetCompletionCallback(m_log.callback(), 3, 4025);
        // A new folder for each test lets outputFolder list just what that test left behind.
        m_out.reset(new QTemporaryDir);
    }

    // Open, request and start; returns Start's result.
    HRESULT startConversion(const QString& input, const ConversionRequest& r, std::int32_t target, std::uint32_t* code)
    {
        std::int32_t format = 0;
        std::int32_t status = 0;
        // E_FAIL covers both a failed open and a refused request; code is written only from the
        // request on.
        if (failed(m_engine->Open(input, format, status)))
            return E_FAIL;
        const auto video = videoParams();
        const auto audio = audioParams();
        if (failed(m_engine->RequestConversion(r, video.data(), video.size(), audio.data(), audio.size(), *code)))
            return E_FAIL;
        return m_engine->Start(base(), target, *code);
    }
    // Has no extension because Start adds it by target, so target 12 turns out into out.3gp.
    QString base() const { return m_out->filePath(QStringLiteral("out")); }
    QStringList outputFolder() const { return QDir(m_out->path()).entryList(QDir::Files); }

    static inline QTemporaryDir* s_dir = nullptr;
    static inline QString s_clip;
    static inline QString s_long;
    static inline QString s_tone;
    std::unique_ptr<QTemporaryDir> m_out;
    // Declared before m_engine and so destroyed after it, which keeps the log alive for as long as
    // the engine may call back.
    CallbackLog m_log;
    std::shared_ptr<IConverterEngine> m_engine;
};

// Converts one clip at two picture sizes with the same engine, which also shows that the engine
// can be used again after Close.
TEST_F(ConverterEngineTest, VideoBecomes3gpWithH263AndAmr)
{
    struct SizeCase {
        std::uint32_t width;
        std::uint32_t height;
    };
    for (const SizeCase size : {SizeCase{176, 144}, SizeCase{128, 96}}) {
        SCOPED_TRACE(size.width);
        // Starts at a value other than 0, so the check below proves that the call wrote its
        // success code.
        std::uint32_t code = 0xFF;
        ASSERT_EQ(startConversion(s_clip, fx::conversionRequest(size.width, size.height, 0), 12, &code), S_OK);
        EXPECT_EQ(code, 0u);
        ASSERT_TRUE(m_log.waitForCompletion());
        m_engine->Close();
        ASSERT_EQ(m_log.result(), 0u);
        EXPECT_NE(m_log.thread(), std::this_thread::get_id()) << "completion came from the caller's thread";

        const QJsonObject judge = fx::probe(base() + QStringLiteral(".3gp"));
        const QJsonObject format = judge.value(QStringLiteral("format")).toObject();
        EXPECT_TRUE(format.value(QStringLiteral("tags")).toObject().value(QStringLiteral("major_brand"))
                        .toString().startsWith(QLatin1String("3gp")));
        const QJsonObject video = fx::stream(judge, QStringLiteral("video"));
        EXPECT_EQ(video.value(QStringLiteral("codec_name")).toString(), QStringLiteral("h263"));
        EXPECT_EQ(video.value(QStringLiteral("width")).toInt(), static_cast<int>(size.width));
        EXPECT_EQ(video.value(QStringLiteral("height")).toInt(), static_cast<int>(size.height));
        // videoParams sets the rate of 10.0 that is expected here.
        EXPECT_NEAR(frameRate(video), 10.0, 0.2);
        const QJsonObject audio = fx::stream(judge, QStringLiteral("audio"));
        EXPECT_EQ(audio.value(QStringLiteral("codec_name")).toString(), QStringLiteral("amr_nb"));
        EXPECT_EQ(audio.value(QStringLiteral("sample_rate")).toString(), QStringLiteral("8000"));
        EXPECT_EQ(audio.value(QStringLiteral("channels")).toInt(), 1);
        // At 10 pictures a second the video grows in steps of 100 ms and AMR sound in frames of 20
        // ms, so an exact 3000 cannot be expected; 200 allows two pictures.
        EXPECT_NEAR(fx::durationMs(judge), 3000.0, 200.0);
        EXPECT_NEAR(m_log.duration(), 3000.0, 200.0);
        EXPECT_EQ(m_log.completions(), 1);
        EXPECT_TRUE(std::is_sorted(m_log.progress().begin(), m_log.progress().end()));
        // Stops the test here if there was no progress, since back() on an empty vector is
        // undefined.
        ASSERT_FALSE(m_log.progress().empty());
        EXPECT_LE(m_log.progress().back(), m_log.total() + 100);
        EXPECT_EQ(outputFolder(), QStringList{QStringLiteral("out.3gp")}) << "a working file was left behind";
        std::int32_t outputFormat = 0;
        std::int32_t status = 0;
        ASSERT_EQ(m_engine->Open(base() + QStringLiteral(".3gp"), outputFormat, status), S_OK);
        EXPECT_EQ(outputFormat, static_cast<std::int32_t>(EngineFormatCode::ThreeGp)) << "our output is not told as 3GP";
        m_engine->Close();

        // Without the reset and the removal, the second round could pass on the completion or the
        // file of the first.
        m_log.reset();
        QFile::remove(base() + QStringLiteral(".3gp"));
    }
}

// Sound has no picture, so both sizes are 0. The 44100 Hz tone has to come out at 8000 Hz, the one
// sample rate of narrowband AMR.
TEST_F(ConverterEngineTest, SoundBecomesAmr)
{
    std::uint32_t code = 0xFF;
    ASSERT_EQ(startConversion(s_tone, fx::conversionRequest(0, 0, 0), 13, &code), S_OK);
    ASSERT_TRUE(m_log.waitForCompletion());
    ASSERT_EQ(m_log.result(), 0u);
    const QJsonObject judge = fx::probe(base() + QStringLiteral(".amr"));
    EXPECT_EQ(judge.value(QStringLiteral("format")).toObject().value(QStringLiteral("format_name")).toString(),
              QStringLiteral("amr"));
    const QJsonObject audio = fx::stream(judge, QStringLiteral("audio"));
    EXPECT_EQ(audio.value(QStringLiteral("codec_name")).toString(), QStringLiteral("amr_nb"));
    EXPECT_EQ(audio.value(QStringLiteral("sample_rate")).toString(), QStringLiteral("8000"));
    EXPECT_EQ(audio.value(QStringLiteral("channels")).toInt(), 1);
    EXPECT_NEAR(m_log.duration(), 2000.0, 100.0);
    EXPECT_EQ(m_log.completions(), 1);
}

TEST_F(ConverterEngineTest, OutputIsCutToTheByteLimit)
{
    struct LimitCase {
        QString input;
        std::int32_t target;
        std::uint32_t width;
        std::uint32_t limit;
        const char* extension;
    };
    // The limits have to lie below the uncut size. At the 57344 bits per second of videoParams,
    // 7168 bytes a second, 3 seconds of video take about 21500 bytes against 12000, and 10 seconds
    // about 71700 against 30720.
    const LimitCase cases[] = {
        {s_clip, 12, 176, 12000, ".3gp"},
        {s_long, 12, 176, 30 * 1024, ".3gp"},
        {s_tone, 13, 0, 1500, ".amr"},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.limit);
        m_log.reset();
        std::uint32_t code = 0xFF;
        // Width 0 marks the sound case, which must have height 0 as well.
        ASSERT_EQ(startConversion(c.input, fx::conversionRequest(c.width, c.width ? 144 : 0, c.limit), c.target, &code), S_OK);
        ASSERT_TRUE(m_log.waitForCompletion());
        ASSERT_EQ(m_log.result(), 0u);
        const QString output = base() + QLatin1String(c.extension);
        EXPECT_LE(QFileInfo(output).size(), static_cast<qint64>(c.limit)) << "the output exceeded its limit";
        const QJsonObject judge = fx::probe(output);
        EXPECT_GT(fx::durationMs(judge), 0.0) << "the cut clip does not play";
        // The margin of 100 ms keeps a small rounding of the length from counting as a cut.
        EXPECT_LT(fx::durationMs(judge), fx::durationMs(fx::probe(c.input)) - 100.0) << "the clip was not cut";
        // The engine has to report the length after the cut, not that of the source.
        EXPECT_NEAR(m_log.duration(), fx::durationMs(judge), 150.0);
        m_engine->Close();
        QFile::remove(output);
    }
}

TEST_F(ConverterEngineTest, LimitTooSmallFailsAndLeavesNoFile)
{
    std::uint32_t code = 0xFF;
    // Start accepts the small limit; the failure comes only with the completion.
    ASSERT_EQ(startConversion(s_clip, fx::conversionRequest(176, 144, 100), 12, &code), S_OK);
    ASSERT_TRUE(m_log.waitForCompletion());
    EXPECT_EQ(m_log.result(), static_cast<std::uint32_t>(kConversionLimitTooSmall));
    // Nothing may be left by the time the completion is reported, as the engine has not been
    // closed yet.
    EXPECT_TRUE(outputFolder().isEmpty());
}

TEST_F(ConverterEngineTest, CancelStopsPromptlyAndLeavesNoFile)
{
    // Cancelled from its first progress report, on the engine's thread, so it cannot finish first.
    const ConverterCallback log = m_log.callback();
    // A raw pointer, because a shared one inside a callback that the engine stores would keep the
    // engine alive for good. The fixture owns the engine for the whole test.
    IConverterEngine* engine = m_engine.get();
    m_engine->SetProgressCallback(
        [log, engine](std::uint32_t step, std::uint32_t first, std::uint32_t second, std::uint32_t third) {
            if (step == kStepProgress) {
                // This runs inside a callback on the engine's thread, so Cancel has to return
                // without waiting for that thread to finish.
                EXPECT_EQ(engine->Cancel(), S_OK);
            }
            // Logged after the cancel, so the log's lock is not held while Cancel runs.
            log(step, first, second, third);
        },
        3, 5000);
    std::uint32_t code = 0xFF;
    ASSERT_EQ(startConversion(s_long, fx::conversionRequest(176, 144, 0), 12, &code), S_OK);
    ASSERT_TRUE(m_log.waitForCompletion());
    ASSERT_FALSE(m_log.progress().empty());
    EXPECT_LT(m_log.progress().back(), m_log.total()) << "the conversion ran to its end";
    EXPECT_EQ(m_log.result(), static_cast<std::uint32_t>(kConversionCancelled));
    m_engine->Close();
    // Counted after Close, so a second completion sent while closing would show here.
    EXPECT_EQ(m_log.completions(), 1);
    EXPECT_TRUE(outputFolder().isEmpty()) << "a cancelled conversion left a file";
}

// Goes through refusals in turn with one open file: a bad picture size, a start without an
// accepted request, and an unknown target. Each has to fail at the call itself.
TEST_F(ConverterEngineTest, BadRequestsFailWithACodeThatIsNotSuccess)
{
    std::int32_t format = 0;
    std::int32_t status = 0;
    ASSERT_EQ(m_engine->Open(s_clip, format, status), S_OK);
    EXPECT_EQ(format, static_cast<std::int32_t>(EngineFormatCode::Mp4));
    std::uint32_t code = 0;
    // H.263 takes only its standard picture sizes.
    EXPECT_TRUE(failed(m_engine->RequestConversion(fx::conversionRequest(160, 120, 0), nullptr, 0, nullptr, 0, code)));
    EXPECT_EQ(code, static_cast<std::uint32_t>(kConversionBadRequest));
    // Set back to 0 before each failing start, so that a failure which does not write a code is
    // caught.
    code = 0;
    EXPECT_TRUE(failed(m_engine->Start(base(), 12, code))) << "started without a request";
    EXPECT_NE(code, 0u);
    EXPECT_NE(code, 10u);
    // With a valid request in place, the next start can fail only because of its target.
    ASSERT_EQ(m_engine->RequestConversion(fx::conversionRequest(176, 144, 0), nullptr, 0, nullptr, 0, code), S_OK);
    code = 0;
    EXPECT_TRUE(failed(m_engine->Start(base(), 5, code))) << "started to a format it does not write";
    EXPECT_NE(code, 0u);
    EXPECT_EQ(m_log.completions(), 0) << "a failed start was followed by a completion";
    EXPECT_TRUE(outputFolder().isEmpty());
}

TEST_F(ConverterEngineTest, ReportsOneStepAndTheFormatsItReads)
{
    std::vector<std::uint32_t> items;
    ASSERT_EQ(m_engine->GetItems(items), S_OK);
    EXPECT_EQ(items.size(), 1u);
    std::vector<std::int32_t> types;
    ASSERT_EQ(m_engine->GetInputTypes(types), S_OK);
    // Looks for these five formats without fixing the whole list, so the engine may report others
    // too.
    for (const EngineFormatCode code : {EngineFormatCode::Wav, EngineFormatCode::Mp4, EngineFormatCode::ThreeGp,
                                        EngineFormatCode::Amr, EngineFormatCode::Avi}) {
        EXPECT_NE(std::find(types.begin(), types.end(), static_cast<std::int32_t>(code)), types.end());
    }
}
