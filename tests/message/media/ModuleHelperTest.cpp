// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/media/ModuleHelper.h"

#include "platform/engines/EngineFactory.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace engines;

namespace {

// An engine that offers only the older interface, with answers set by the test.
class FakeOlderEngine final : public IMediaEngineV1 {
public:
    std::uint8_t format = 12;
    std::int32_t status = 0;
    std::vector<std::uint8_t> types;
    HRESULT typesResult = S_OK;
    LegacyMediaInfo info;

    // Answers null for IMediaEngine, which makes the helper fall back to IMediaEngineV1 and
    // convert its results.
    void* queryInterface(const Guid& iid) override
    {
        if (iid == IUnknown::kIid || iid == IMediaEngineV1::kIid)
            return static_cast<IMediaEngineV1*>(this);
        return nullptr;
    }
    // The path is ignored, so no file has to exist, and the status goes out unchecked: a value
    // such as 200 reaches the helper as it is.
    HRESULT Open(const QString&, std::uint8_t& f, std::int32_t& s) override
    {
        f = format;
        s = status;
        return S_OK;
    }
    HRESULT Close() override { return S_OK; }
    HRESULT GetMediaInfo(LegacyMediaInfo& out) override
    {
        out = info;
        return S_OK;
    }
    HRESULT SetOwnerWindow(QObject*) override { return S_OK; }
    HRESULT SetVideoRect(const QRect&) override { return S_OK; }
    HRESULT Play(std::int32_t, std::int32_t& s) override
    {
        s = status;
        return S_OK;
    }
    HRESULT Pause() override { return S_OK; }
    HRESULT Stop() override { return S_OK; }
    HRESULT Repaint() override { return S_OK; }
    HRESULT GetState(std::int32_t& s) override
    {
        s = 1;
        return S_OK;
    }
    HRESULT Seek(std::int32_t) override { return S_OK; }
    // Fills the list even when typesResult is a failure, so a caller has to go by the result and
    // not by the contents.
    HRESULT GetSupportedTypes(std::vector<std::uint8_t>& out) override
    {
        out = types;
        return typesResult;
    }
};

// An engine with the newer interface and, optionally, extension lists.
class FakeNewerEngine final : public IMediaEngine, public IExtensionList {
public:
    std::vector<std::int32_t> types;
    // The class derives from IExtensionList either way; this flag decides whether queryInterface
    // admits it, and so which of the two filter sources the helper finds.
    bool offersLists = false;
    std::array<std::pair<HRESULT, QString>, 4> lists{};
    int streamQueries = 0;
    MediaInfo info;

    // The pointer travels as void*, so each branch must cast to the very interface that was asked
    // for: the two bases can lie at different addresses, and a plain this could be wrong for one
    // of them.
    void* queryInterface(const Guid& iid) override
    {
        if (iid == IUnknown::kIid || iid == IMediaEngine::kIid)
            return static_cast<IMediaEngine*>(this);
        if (iid == IExtensionList::kIid && offersLists)
            return static_cast<IExtensionList*>(this);
        return nullptr;
    }
    HRESULT Open(const QString&, std::int32_t& f, std::int32_t& s) override
    {
        f = 11;
        s = 200; // the newer interface passes the engine's status on unchanged
        return S_OK;
    }
    HRESULT Close() override { return S_OK; }
    // Counts the calls and answers a fixed 2, which differs from the record's streamCount in the
    // test, so the source of the count can be told.
    HRESULT QueryStreams(std::int32_t, std::int32_t& value) override
    {
        ++streamQueries;
        value = 2;
        return S_OK;
    }
    HRESULT GetMediaInfo(MediaInfo& out) override
    {
        out = info;
        return S_OK;
    }
    HRESULT SetOwnerWindow(QObject*) override { return S_OK; }
    HRESULT SetVideoRect(const QRect&) override { return S_OK; }
    HRESULT Play(std::int32_t, std::int32_t& s) override
    {
        s = 0;
        return S_OK;
    }
    HRESULT Pause() override { return S_OK; }
    HRESULT Stop() override { return S_OK; }
    HRESULT Repaint() override { return S_OK; }
    HRESULT GetState(std::int32_t& s) override
    {
        s = 3;
        return S_OK;
    }
    HRESULT Seek(std::int32_t) override { return S_OK; }
    HRESULT GetSupportedTypes(std::vector<std::int32_t>& out) override
    {
        out = types;
        return S_OK;
    }
    // The index counts from 1 to 4. An index of 0 would wrap to a huge size_t and read outside the
    // array.
    HRESULT GetExtensions(int index, QString& patterns) override
    {
        const auto& [result, text] = lists[static_cast<std::size_t>(index - 1)];
        patterns = text;
        return result;
    }
};

// Uses the aliasing constructor: the result points at the IUnknown base but shares the engine's
// reference count, so the engine lives as long as the test or the helper holds it.
template <class T>
std::shared_ptr<IUnknown> asUnknown(const std::shared_ptr<T>& engine)
{
    return std::shared_ptr<IUnknown>(engine, static_cast<IUnknown*>(engine.get()));
}

std::shared_ptr<IUnknown> olderWithTypes(std::vector<std::uint8_t> types)
{
    auto engine = std::make_shared<FakeOlderEngine>();
    engine->types = std::move(types);
    return asUnknown(engine);
}

// An object that offers no engine interface at all.
class NotAnEngine final : public IUnknown {
public:
    // Lets Attach receive a live object that still has no engine behind it, which must give
    // E_NOINTERFACE and not the E_FAIL of a null pointer.
    void* queryInterface(const Guid& iid) override { return iid == IUnknown::kIid ? this : nullptr; }
};

} // namespace

TEST(ModuleHelper, OlderInterfaceReadsAsTheNewer)
{
    auto engine = std::make_shared<FakeOlderEngine>();
    engine->status = 200;
    engine->info.durationMs = 4321;
    engine->info.hasVideo = 1;
    engine->info.width = 176;
    engine->info.height = 144;
    engine->info.canSeek = 1;
    engine->info.seekEnabled = 1;
    engine->types = {12, 13};
    CModuleHelper client;
    ASSERT_EQ(client.Attach(asUnknown(engine)), S_OK);

    std::int32_t format = -1;
    std::int32_t status = -1;
    ASSERT_EQ(client.Open(QStringLiteral("a.3gp"), format, status), S_OK);
    EXPECT_EQ(format, 12);
    EXPECT_EQ(status, 0) << "a status outside 0 to 13 must read as 0";
    engine->status = 13;
    client.Open(QStringLiteral("a.3gp"), format, status);
    EXPECT_EQ(status, 13);
    // Probes below the range, this time through Play. The variable still holds 13, so a 0 shows
    // that Play converts and writes it too.
    engine->status = -1;
    client.Play(1, status);
    EXPECT_EQ(status, 0);

    MediaInfo info;
    info.streamCount = 99;
    ASSERT_EQ(client.GetMediaInfo(info), S_OK);
    EXPECT_EQ(info.durationMs, 4321u);
    EXPECT_EQ(info.width, 176);
    EXPECT_EQ(info.height, 144);
    EXPECT_EQ(info.canSeek, 1u);
    EXPECT_EQ(info.streamCount, 0u) << "the converted record must have 0 in its last field";

    std::vector<std::int32_t> codes;
    ASSERT_EQ(client.GetSupportedTypes(codes), S_OK);
    EXPECT_EQ(codes, (std::vector<std::int32_t>{12, 13}));
}

// With the newer interface nothing is narrowed: the status 200, cut to 0 in the test above,
// arrives as 200. Opening also leads to exactly one QueryStreams call, counted before GetMediaInfo
// runs.
TEST(ModuleHelper, NewerInterfacePassesResultsOnAndQueriesStreams)
{
    auto engine = std::make_shared<FakeNewerEngine>();
    engine->info.streamCount = 3; // QueryStreams answers 2, which the record must not take
    CModuleHelper client;
    ASSERT_EQ(client.Attach(asUnknown(engine)), S_OK);
    std::int32_t format = -1;
    std::int32_t status = -1;
    ASSERT_EQ(client.Open(QStringLiteral("a.mp4"), format, status), S_OK);
    EXPECT_EQ(format, 11);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(engine->streamQueries, 1);
    MediaInfo info;
    ASSERT_EQ(client.GetMediaInfo(info), S_OK);
    EXPECT_EQ(info.streamCount, 3u) << "the count comes from the engine's record";
}

// The helper builds the filter from the type codes during Attach, in list order, and ends it with
// *.mp3; unless a code has already added that. For example {2, 7, 13} gives *.wav;, *.wma; and
// *.amr; and then the added *.mp3;, while {6, 2} keeps *.mp3; in front and adds no second one.
TEST(ModuleHelper, FilterFromTypeLists)
{
    struct FilterCase {
        const char* name;
        std::vector<std::uint8_t> types;
        const char* filter;
    };
    // Codes without a pattern are passed over without an error, and one code may add several
    // patterns: {3, 5, 12} yields six before the final *.mp3;.
    const FilterCase cases[] = {
        {"empty", {}, "*.mp3;"},
        {"audio in order", {2, 7, 13}, "*.wav;*.wma;*.amr;*.mp3;"},
        {"mp3 only once", {6, 2}, "*.mp3;*.wav;"},
        {"codes without patterns", {0, 9, 10, 14, 200, 1}, "*.avi;*.mp3;"},
        {"video and audio in one string", {3, 5, 12}, "*.mpg;*.mpe;*.mpeg;*.mov;*.qt;*.3gp;*.mp3;"},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        CModuleHelper client;
        ASSERT_EQ(client.Attach(olderWithTypes(c.types)), S_OK);
        EXPECT_EQ(client.filter(), QString::fromLatin1(c.filter));
    }
}

// The type list would give *.wav;*.mp3;, so the expected text also shows that the lists replace it
// and that no *.mp3; is added to them.
TEST(ModuleHelper, FilterFromExtensionListsIsJoinedInOrderAndLowerCased)
{
    auto engine = std::make_shared<FakeNewerEngine>();
    engine->offersLists = true;
    engine->types = {2}; // not used when the lists are offered
    engine->lists = {{{S_OK, QStringLiteral("*.MID;")},
                      {S_OK, QStringLiteral("*.Jpg;")},
                      {E_FAIL, QStringLiteral("*.bad;")},
                      {S_OK, QStringLiteral("*.AMR;")}}};
    CModuleHelper client;
    ASSERT_EQ(client.Attach(asUnknown(engine)), S_OK);
    EXPECT_EQ(client.filter(), QStringLiteral("*.mid;*.jpg;*.amr;"))
        << "lists 1, 3, 2, 4 in that order; a failed list adds nothing";
}

// Attach still succeeds here. The null filter tells a failed query from an empty type list, which
// gives *.mp3;.
TEST(ModuleHelper, FailedTypeListLeavesTheFilterNull)
{
    auto engine = std::make_shared<FakeOlderEngine>();
    engine->typesResult = E_FAIL;
    CModuleHelper client;
    ASSERT_EQ(client.Attach(asUnknown(engine)), S_OK);
    EXPECT_TRUE(client.filter().isNull());
}

// 300 entries are more than one byte can count. The code 2 itself fits in a byte, so just the
// length is at issue.
TEST(ModuleHelper, TypeListsAreCutToTheOneByteCount)
{
    auto engine = std::make_shared<FakeNewerEngine>();
    engine->types.assign(300, 2);
    CModuleHelper client;
    ASSERT_EQ(client.Attach(asUnknown(engine)), S_OK);
    std::vector<std::int32_t> codes;
    ASSERT_EQ(client.GetSupportedTypes(codes), S_OK);
    EXPECT_EQ(codes.size(), CModuleHelper::kMaxSupportedTypes);
}

// An engine is attached first so that Attach(nullptr) has something to release. The later failed
// Attach must leave the client empty too, and from there on the calls return E_FAIL and leave the
// checked output variables as they were.
TEST(ModuleHelper, EmptyClientAnswersFailForEverything)
{
    CModuleHelper client;
    ASSERT_EQ(client.Attach(olderWithTypes({2})), S_OK);
    EXPECT_TRUE(client.isAttached());
    EXPECT_EQ(client.Attach(nullptr), E_FAIL);
    EXPECT_FALSE(client.isAttached()) << "Attach(null) must release what was held";
    EXPECT_TRUE(client.filter().isNull());
    EXPECT_EQ(client.Attach(std::make_shared<NotAnEngine>()), E_NOINTERFACE);

    std::int32_t format = 7;
    std::int32_t status = 7;
    std::int32_t state = 7;
    MediaInfo info;
    info.durationMs = 55;
    std::vector<std::int32_t> codes{1};
    std::shared_ptr<IExtensionList> lists;
    EXPECT_EQ(client.Open(QStringLiteral("x.wav"), format, status), E_FAIL);
    EXPECT_EQ(client.Close(), E_FAIL);
    EXPECT_EQ(client.GetMediaInfo(info), E_FAIL);
    EXPECT_EQ(client.SetOwnerWindow(nullptr), E_FAIL);
    EXPECT_EQ(client.SetVideoRect(0, 0, 1, 1), E_FAIL);
    EXPECT_EQ(client.Play(1, status), E_FAIL);
    EXPECT_EQ(client.Pause(), E_FAIL);
    EXPECT_EQ(client.Stop(), E_FAIL);
    EXPECT_EQ(client.Repaint(), E_FAIL);
    EXPECT_EQ(client.GetState(state), E_FAIL);
    EXPECT_EQ(client.Seek(0), E_FAIL);
    EXPECT_EQ(client.GetSupportedTypes(codes), E_FAIL);
    EXPECT_EQ(client.QueryInterface(lists), E_FAIL);
    EXPECT_EQ(format, 7);
    EXPECT_EQ(status, 7);
    EXPECT_EQ(info.durationMs, 55u) << "a failed call changed the caller's record";
    EXPECT_EQ(codes.size(), 1u);
}

TEST(ModuleHelper, CreatesTheFourEnginesOfTheDocument)
{
    struct EngineCase {
        const char* name;
        Guid clsid;
        const char* inFilter;
    };
    const EngineCase cases[] = {
        {"sound and video", CLSID_SoundVideoEngine, "*.3gp;"},
        {"picture", CLSID_PictureEngine, "*.jpg;"},
        {"presentation", CLSID_PresentationPlayer, "*.mms;*.smil;*.smi;"},
        {"midi", CLSID_MidiEngine, "*.mid;"},
    };
    for (const EngineCase& c : cases) {
        SCOPED_TRACE(c.name);
        CModuleHelper client;
        ASSERT_EQ(client.Create(c.clsid), S_OK);
        EXPECT_TRUE(client.filter().contains(QLatin1String(c.inFilter)));
    }
    // Two failures are kept apart: the converter can be created but has no engine interface, while
    // the other id is not registered at all.
    CModuleHelper none;
    EXPECT_EQ(none.Create(CLSID_ConverterEngine), E_NOINTERFACE) << "the converter is no media engine";
    EXPECT_EQ(none.Create(Guid::fromString("{11111111-2222-3333-4444-555555555555}")), REGDB_E_CLASSNOTREG);
}

// At the default 500000 microseconds a quarter, 960 / 480 = 2 quarters last 1 s. The 960 is the
// variable-length delta 0x87 0x40 in the track: 7 * 128 + 64. The two byte arrays are given with
// explicit lengths because they contain zeros, at which a plain C string would end.
TEST(ModuleHelper, MeasuresMidiThroughTheOlderInterface)
{
    // One track of 960 ticks at 480 a quarter and the default tempo: 1 s.
    const QByteArray smf = QByteArray("MThd\0\0\0\x06\0\0\0\x01\x01\xE0MTrk\0\0\0\x0C", 22)
        + QByteArray("\x00\x90\x3C\x40\x87\x40\x3C\x00\x00\xFF\x2F\x00", 12);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("song.MID")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(smf);
    // Flushes the buffered bytes before the engine opens the file by name.
    file.close();

    CModuleHelper client;
    ASSERT_EQ(client.Create(CLSID_MidiEngine), S_OK);
    // The refusal proves that this engine speaks the older interface, so the record below has gone
    // through the conversion; that is why its streamCount is 0.
    std::shared_ptr<IMediaEngine> newer;
    EXPECT_EQ(client.QueryInterface(newer), E_NOINTERFACE);
    std::int32_t format = -1;
    std::int32_t status = -1;
    ASSERT_EQ(client.Open(file.fileName(), format, status), S_OK);
    MediaInfo info;
    ASSERT_EQ(client.GetMediaInfo(info), S_OK);
    EXPECT_EQ(info.durationMs, 1000u);
    EXPECT_EQ(info.streamCount, 0u);
    EXPECT_EQ(client.Close(), S_OK);
}
