// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/smil/Element.h"
#include "message/smil/ElementClipboardBlock.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<std::byte>;

// Writes the low byte of each unit first, whatever the byte order of the host. The end test comes
// after the push, so the terminator is part of the result: "Image" gives 12 bytes and an empty
// string gives 2.
Bytes Utf16WithNul(const char16_t* text)
{
    Bytes bytes;
    for (const char16_t* c = text;; ++c) {
        bytes.push_back(static_cast<std::byte>(*c & 0xFF));
        bytes.push_back(static_cast<std::byte>(*c >> 8));
        if (*c == 0)
            return bytes;
    }
}

// Builds expected records straight from the layout table, independent of the writer.
class RecordBuilder {
public:
    // Returns the builder itself so that a record can be written as one chain in layout order.
    RecordBuilder& Word(std::uint32_t value)
    {
        std::byte b[4];
        qToLittleEndian(value, b);
        m_bytes.insert(m_bytes.end(), b, b + 4);
        return *this;
    }
    RecordBuilder& String(const char16_t* text = u"")
    {
        return Append(Utf16WithNul(text));
    }
    // Header of an element with default fill, repeat and timing; word 0 is patched by Finish.
    RecordBuilder& Header(std::uint32_t childCount, ElementKind kind)
    {
        // Five words take 20 bytes and the five pairs of time unit and value below take 40, so the
        // strings begin at offset 60. With 17 empty strings of 2 bytes each, the smallest record
        // is 94 bytes, the number used throughout these tests.
        Word(0).Word(childCount).Word(static_cast<std::uint32_t>(kind)).Word(0).Word(1);
        for (int i = 0; i < 5; ++i)
            Word(3).Word(0);
        return *this;
    }
    RecordBuilder& Append(const Bytes& record)
    {
        m_bytes.insert(m_bytes.end(), record.begin(), record.end());
        return *this;
    }
    // Call this last and only after Header: it overwrites the first four bytes with the final
    // size, which includes any child records appended before.
    Bytes Finish()
    {
        qToLittleEndian(static_cast<std::uint32_t>(m_bytes.size()), m_bytes.data());
        return m_bytes;
    }

private:
    Bytes m_bytes;
};

// Asks for the size first and then writes into a buffer of exactly that length, so the two calls
// are checked against each other each time a test needs a record. The size goes in as the room
// available and comes back as the bytes used.
Bytes RecordOf(const CElement& element)
{
    Bytes bytes(element.GetRecordSize());
    std::size_t size = bytes.size();
    EXPECT_EQ(element.ToRecord(bytes, size), 1);
    EXPECT_EQ(size, bytes.size());
    return bytes;
}

// The offset is in bytes and is not checked; the caller must make sure that four bytes follow it.
std::uint32_t WordAt(const Bytes& bytes, std::size_t offset)
{
    return qFromLittleEndian<std::uint32_t>(bytes.data() + offset);
}

void PutWord(Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

// The source is stored as given, which lets tests build elements whose names the reader will
// refuse.
std::unique_ptr<CElement> Media(ElementKind kind, const QString& src)
{
    auto element = std::make_unique<CElement>();
    element->SetKind(kind);
    element->SetAttribute(ElementAttribute::Src, src);
    return element;
}

// A page with an img and a seq holding an audio: three levels, every kind of field set somewhere.
std::unique_ptr<CElement> SamplePage()
{
    // The kind stays at the default Par. The id "page1" adds 10 bytes, so the page's own part is
    // 104 bytes and its first child record starts there.
    auto page = std::make_unique<CElement>();
    page->SetAttribute(ElementAttribute::Id, QStringLiteral("page1"));
    page->SetTime(TimeAttribute::Dur, Milliseconds(8000));
    auto img = Media(ElementKind::Img, QStringLiteral("photo.jpg"));
    img->SetAttribute(ElementAttribute::Region, QStringLiteral("Image"));
    img->SetTime(TimeAttribute::Begin, Milliseconds(0));
    img->SetTime(TimeAttribute::End, Milliseconds(8000));
    img->SetFill(FillMode::Freeze);
    img->SetTestAttribute(TestAttribute::SystemScreenDepth, QStringLiteral("16"));
    auto seq = std::make_unique<CElement>();
    seq->SetKind(ElementKind::Seq);
    seq->SetRepeat(kRepeatIndefinite);
    // An indefinite time is a unit of its own; the number beside it is just filled with 0.
    seq->SetTime(TimeAttribute::Dur, TimeValue{TimeUnit::Indefinite, 0});
    auto audio = Media(ElementKind::Audio, QStringLiteral("voice.amr"));
    audio->SetTime(TimeAttribute::ClipBegin, Milliseconds(250));
    // Includes characters outside ASCII, so a writer that dropped the high byte of a unit would
    // fail the round trip.
    audio->SetAttribute(ElementAttribute::Title, QStringLiteral("Gr\u00fc\u00dfe \u263A"));
    seq->InsertChild(std::move(audio), nullptr);
    page->InsertChild(std::move(img), nullptr);
    // GetPrevChild(nullptr) gives the last child, so the seq is placed behind the img. The tests
    // below count on the img being first.
    page->InsertChild(std::move(seq), page->GetPrevChild(nullptr));
    return page;
}

// Hands over the byte count on failure too, which the tests use to see how far reading got.
std::unique_ptr<CElement> Read(const Bytes& bytes, std::size_t* usedOut = nullptr)
{
    std::size_t used = 0;
    auto element = CElement::FromRecord(bytes, used);
    if (usedOut)
        *usedOut = used;
    return element;
}

} // namespace

TEST(ElementRecord, TextWithAnIdIsByteExact)
{
    CElement text;
    text.SetKind(ElementKind::Text);
    text.SetAttribute(ElementAttribute::Id, QStringLiteral("Text1"));
    // Set on purpose although the record has no place for it; the expected bytes below would
    // differ if it leaked in.
    text.SetText(QStringLiteral("not carried"));

    RecordBuilder expected;
    expected.Header(0, ElementKind::Text);
    // The id is string number 4 of the 17, counted from 0, with four empty strings before it and
    // twelve behind.
    for (int i = 0; i < 4; ++i)
        expected.String();
    expected.String(u"Text1");
    for (int i = 5; i < 17; ++i)
        expected.String();
    // 60 bytes of header, 34 for the 17 terminators and 10 for the five characters of "Text1".
    EXPECT_EQ(text.GetRecordSize(), 104u);
    EXPECT_EQ(RecordOf(text), expected.Finish());
}

TEST(ElementRecord, RegionStringStartsBehindSixEmptyStrings)
{
    CElement element;
    element.SetAttribute(ElementAttribute::Region, QStringLiteral("Image"));
    const Bytes record = RecordOf(element);
    ASSERT_EQ(record.size(), 104u);
    // Strings 0 to 5 are empty and take 2 bytes each, so the region, number 6, starts at 60 + 12 =
    // 72.
    for (std::size_t offset = 60; offset < 72; ++offset)
        EXPECT_EQ(record[offset], std::byte{0}) << offset;
    EXPECT_EQ(qFromLittleEndian<std::uint16_t>(record.data() + 72), u'I');
    EXPECT_EQ(CElement::GetPackedString(record, 6), QStringLiteral("Image"));
    EXPECT_EQ(CElement::GetPackedString(record, 7), QString());
    // The indexes run from 0 to 16. A string that is present but empty gives an empty string,
    // while an index past the end gives no value at all.
    EXPECT_EQ(CElement::GetPackedString(record, 17), std::nullopt);
    EXPECT_EQ(CElement::GetPackedKind(record), ElementKind::Par);
}

TEST(ElementRecord, PageTotalsIncludeTheChildrenInOrder)
{
    auto page = std::make_unique<CElement>();
    auto img = Media(ElementKind::Img, QStringLiteral("a.jpg"));
    auto audio = Media(ElementKind::Audio, QStringLiteral("b.amr"));
    // The children's records are taken now because the elements are moved into the page below.
    const Bytes imgRecord = RecordOf(*img);
    const Bytes audioRecord = RecordOf(*audio);
    page->InsertChild(std::move(img), nullptr);
    page->InsertChild(std::move(audio), page->GetPrevChild(nullptr));

    RecordBuilder expected;
    expected.Header(2, ElementKind::Par);
    for (int i = 0; i < 17; ++i)
        expected.String();
    expected.Append(imgRecord).Append(audioRecord);
    const Bytes record = RecordOf(*page);
    EXPECT_EQ(record, expected.Finish());
    // Each child has a five-character source and so takes 104 bytes, which makes 94 + 104 + 104 =
    // 302. The total covers the whole subtree, not just the page's own fields.
    EXPECT_EQ(WordAt(record, 0), 94 + imgRecord.size() + audioRecord.size());
    EXPECT_EQ(WordAt(record, 4), 2u);
}

TEST(ElementRecord, TooSmallARoomWritesNothing)
{
    const auto page = SamplePage();
    const std::size_t needed = page->GetRecordSize();
    // One byte short is the tightest case, and the fill pattern reveals even a partial write.
    Bytes room(needed - 1, std::byte{0xAB});
    std::size_t size = room.size();
    EXPECT_EQ(page->ToRecord(room, size), 0);
    // On refusal the size still reports what is needed, so a caller can allocate and try again.
    EXPECT_EQ(size, needed);
    EXPECT_EQ(room, Bytes(needed - 1, std::byte{0xAB})) << "a refused record must leave the buffer untouched";
}

TEST(ElementRecord, RoundTripKeepsWhatTheRecordCarries)
{
    auto page = SamplePage();
    CElement* img = page->GetNextChild(nullptr);
    // This attribute, the media duration, the media size and the dimensions are not part of the
    // record, so the copy must come back with their defaults.
    img->SetTestAttribute(TestAttribute::SystemComponent, QStringLiteral("dropped"));
    img->SetMediaDuration(4000);
    img->SetMediaSize(1234);
    img->SetSize(QSize(160, 120));

    const Bytes record = RecordOf(*page);
    std::size_t used = 0;
    const auto copy = Read(record, &used);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(used, record.size());
    // Writing the copy again compares all carried fields at once, including those of the nested
    // elements; the checks below look at single values through the getters.
    EXPECT_EQ(RecordOf(*copy), record);

    const CElement* imgCopy = copy->GetNextChild(nullptr);
    ASSERT_NE(imgCopy, nullptr);
    // The reader has to link each child to its new parent, which the byte comparison cannot show.
    EXPECT_EQ(imgCopy->GetParent(), copy.get());
    EXPECT_EQ(imgCopy->GetFill(), FillMode::Freeze);
    EXPECT_EQ(imgCopy->GetTestAttribute(TestAttribute::SystemScreenDepth), QStringLiteral("16"));
    EXPECT_TRUE(imgCopy->GetTestAttribute(TestAttribute::SystemComponent).isNull());
    EXPECT_EQ(imgCopy->GetMediaDuration(), 0u);
    EXPECT_EQ(imgCopy->GetMediaSize(), 0u);
    EXPECT_EQ(imgCopy->GetSize(), QSize(0, 0));
    const CElement* seqCopy = copy->GetNextChild(imgCopy);
    ASSERT_NE(seqCopy, nullptr);
    EXPECT_EQ(seqCopy->GetRepeat(), kRepeatIndefinite);
    const CElement* audioCopy = seqCopy->GetNextChild(nullptr);
    ASSERT_NE(audioCopy, nullptr);
    EXPECT_EQ(audioCopy->GetAttribute(ElementAttribute::Title), QStringLiteral("Gr\u00fc\u00dfe \u263A"));
    TimeValue clipBegin;
    audioCopy->GetTime(TimeAttribute::ClipBegin, clipBegin);
    EXPECT_EQ(clipBegin, Milliseconds(250));

    CElement text;
    text.SetKind(ElementKind::Text);
    text.SetText(QStringLiteral("hello"));
    EXPECT_TRUE(Read(RecordOf(text))->GetText().isNull()) << "the text does not travel in the record";
}

TEST(ElementRecord, MalformedRecordsYieldNoElement)
{
    const Bytes good = RecordOf(*SamplePage());
    struct Case {
        const char* name;
        void (*spoil)(Bytes&);
    };
    // Each case spoils one thing. The words touched are the total at 0, the child count at 4, the
    // kind at 8 and, at 20 + 2 * 8 = 36, the unit of the third time pair. A total of 93 is one
    // below the smallest record, and 3 children is one more than the page has.
    const Case cases[] = {
        {"total beyond the buffer", [](Bytes& b) { PutWord(b, 0, WordAt(b, 0) + 1); }},
        {"total below the minimum", [](Bytes& b) { PutWord(b, 0, 93); }},
        {"total shorter than the content", [](Bytes& b) { PutWord(b, 0, WordAt(b, 0) - 2); }},
        {"more children than records", [](Bytes& b) { PutWord(b, 4, 3); }},
        {"huge child count", [](Bytes& b) { PutWord(b, 4, 0xFFFFFFFF); }},
        {"kind 11", [](Bytes& b) { PutWord(b, 8, 11); }},
        {"negative kind", [](Bytes& b) { PutWord(b, 8, 0xFFFFFFFF); }},
        {"unknown time unit", [](Bytes& b) { PutWord(b, 36, 1); }},
        {"cut short", [](Bytes& b) { b.resize(b.size() - 1); }},
        {"trailing slack inside the total", [](Bytes& b) {
             // The total is raised along with the buffer, so both agree and only the two bytes
             // that belong to no child give the record away.
             b.insert(b.end(), 2, std::byte{0});
             PutWord(b, 0, static_cast<std::uint32_t>(b.size()));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that the damage does not add up.
        Bytes bytes = good;
        c.spoil(bytes);
        EXPECT_EQ(Read(bytes), nullptr);
    }

    Bytes empty;
    EXPECT_EQ(Read(empty), nullptr);
}

TEST(ElementRecord, StringRunningPastTheRecordIsRefused)
{
    // One element whose last string has no NUL inside the record.
    Bytes bytes = RecordBuilder().Header(0, ElementKind::Img).Finish();
    // Sixteen empty strings bring the record to 92 bytes and the three bytes below to 95. That is
    // above the minimum of 94, so the size check alone cannot refuse it and the unterminated
    // string has to be found.
    for (int i = 0; i < 16; ++i)
        bytes.insert(bytes.end(), 2, std::byte{0});
    bytes.push_back(std::byte{'x'});
    bytes.push_back(std::byte{0});
    bytes.push_back(std::byte{0});  // half a NUL, then the buffer ends
    PutWord(bytes, 0, static_cast<std::uint32_t>(bytes.size()));
    std::size_t used = 0;
    EXPECT_EQ(Read(bytes, &used), nullptr);
    EXPECT_EQ(used, 60u) << "reading stopped before the strings";
    // Looking up a single packed string has to respect the end of the record as well, not just the
    // full reader.
    EXPECT_EQ(CElement::GetPackedString(bytes, 16), std::nullopt);

    // A bad child reports where it started.
    auto page = SamplePage();
    Bytes record = RecordOf(*page);
    // The page's own part, 60 bytes of header and 34 of terminators plus the id, comes before its
    // children.
    const std::size_t imgStart = 94 + 2 * 5 /* "page1" */;
    // Offset 8 within the child is its kind word, and 42 is not a valid kind.
    PutWord(record, imgStart + 8, 42);
    EXPECT_EQ(Read(record, &used), nullptr);
    EXPECT_EQ(used, imgStart);
}

TEST(ElementRecord, SrcMustBeAPlainFileName)
{
    // Backslashes and drive letters are refused on every platform, as is a subfolder that stays
    // below the current one.
    const char16_t* hostile[] = {u"../secret.jpg", u"..", u".", u"/etc/passwd", u"sub/a.jpg", u"C:\\a.jpg", u"..\\a.jpg"};
    for (const char16_t* src : hostile) {
        SCOPED_TRACE(QString::fromUtf16(src).toStdString());
        auto element = Media(ElementKind::Img, QString::fromUtf16(src));
        // Writing such an element succeeds; it is the reader that refuses it.
        EXPECT_EQ(Read(RecordOf(*element)), nullptr);
        // Below a page, the whole tree goes.
        auto page = std::make_unique<CElement>();
        page->InsertChild(Media(ElementKind::Img, QString::fromUtf16(src)), nullptr);
        EXPECT_EQ(Read(RecordOf(*page)), nullptr);
    }
    // Leading dots alone are no reason to refuse: this is a plain name, neither ".." nor a path.
    EXPECT_NE(Read(RecordOf(*Media(ElementKind::Img, QStringLiteral("..photo.jpg")))), nullptr);
}

TEST(ElementRecord, NestingDepthIsCapped)
{
    // Builds a single line of nested elements; levels counts the root, so chain(1) would be a lone
    // element.
    const auto chain = [](int levels) {
        auto root = std::make_unique<CElement>();
        CElement* last = root.get();
        for (int i = 1; i < levels; ++i) {
            auto child = std::make_unique<CElement>();
            // Taken before the move, since child is empty afterwards while the element lives on in
            // its parent.
            CElement* next = child.get();
            last->InsertChild(std::move(child), nullptr);
            last = next;
        }
        return root;
    };
    // The two lengths mark the edge: 255 levels are read and 256 are refused. Both can be written,
    // so the cap lies in the reader.
    EXPECT_NE(Read(RecordOf(*chain(255))), nullptr);
    EXPECT_EQ(Read(RecordOf(*chain(256))), nullptr);
}

TEST(ElementClipboardBlock, LayoutIsByteExact)
{
    const auto element = Media(ElementKind::Img, QStringLiteral("a.jpg"));
    const QByteArray block = ElementClipboardBlock::Build(*element, 0x01020304, QStringLiteral("/tmp/z"));
    const Bytes record = RecordOf(*element);
    // Three header words make 12 bytes. The folder "/tmp/z" takes 14, six characters and the NUL
    // at two bytes each, and the element's record follows without a gap.
    ASSERT_EQ(static_cast<std::size_t>(block.size()), 12 + 14 + record.size());
    Bytes bytes(block.size());
    std::memcpy(bytes.data(), block.data(), bytes.size());
    EXPECT_EQ(WordAt(bytes, 0), static_cast<std::uint32_t>(block.size()));
    EXPECT_EQ(WordAt(bytes, 4), 0x01020304u);
    // The folder size counts bytes, not characters, and includes the terminator.
    EXPECT_EQ(WordAt(bytes, 8), 14u);
    EXPECT_EQ(Bytes(bytes.begin() + 12, bytes.begin() + 26), Utf16WithNul(u"/tmp/z"));
    EXPECT_EQ(Bytes(bytes.begin() + 26, bytes.end()), record);

    const auto contents = ElementClipboardBlock::Read(block);
    ASSERT_TRUE(contents.has_value());
    EXPECT_EQ(contents->senderWindow, 0x01020304u);
    EXPECT_EQ(contents->folder, QStringLiteral("/tmp/z"));
    EXPECT_EQ(contents->element->GetAttribute(ElementAttribute::Src), QStringLiteral("a.jpg"));
    // Gives access to the record's bytes within the block, so the kind can be looked up without
    // building an element.
    const auto inner = ElementClipboardBlock::Record(block);
    ASSERT_TRUE(inner.has_value());
    EXPECT_EQ(CElement::GetPackedKind(*inner), ElementKind::Img);
}

TEST(ElementClipboardBlock, MalformedBlocksYieldNothing)
{
    const QByteArray good = ElementClipboardBlock::Build(*SamplePage(), 7, QStringLiteral("/tmp/zintro"));
    ASSERT_FALSE(good.isEmpty());
    const auto put = [](QByteArray& b, int offset, std::uint32_t value) { qToLittleEndian(value, b.data() + offset); };
    struct Case {
        const char* name;
        std::function<void(QByteArray&)> spoil;
    };
    // The folder "/tmp/zintro" takes 24 bytes with its NUL, so 23 is odd, 22 leaves the terminator
    // out, and 0x7FFFFFFE is even but far past the end. Bytes 14 and 15 hold the folder's second
    // character; zeroing them ends the string early, which is refused instead of giving a shorter
    // path. Ten bytes do not even hold the three header words.
    const Case cases[] = {
        {"total beyond the bytes", [&](QByteArray& b) { put(b, 0, static_cast<std::uint32_t>(b.size() + 1)); }},
        {"total cuts the record", [&](QByteArray& b) { put(b, 0, static_cast<std::uint32_t>(b.size() - 2)); }},
        {"folder size odd", [&](QByteArray& b) { put(b, 8, 23); }},
        {"folder size past the total", [&](QByteArray& b) { put(b, 8, 0x7FFFFFFE); }},
        {"folder size zero", [&](QByteArray& b) { put(b, 8, 0); }},
        {"folder without its NUL", [&](QByteArray& b) { put(b, 8, 22); }},
        {"NUL inside the folder", [&](QByteArray& b) { b[14] = 0; b[15] = 0; }},
        {"header cut short", [](QByteArray& b) { b.truncate(10); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray block = good;
        c.spoil(block);
        EXPECT_FALSE(ElementClipboardBlock::Read(block).has_value());
    }
    QByteArray padded = good + QByteArray(8, '\0');  // a clipboard may hand over more than the total
    EXPECT_TRUE(ElementClipboardBlock::Read(padded).has_value());
}

TEST(ElementClipboardBlock, CorruptionSweepNeverReadsOutside)
{
    const QByteArray good = ElementClipboardBlock::Build(*SamplePage(), 7, QStringLiteral("/tmp/zintro"));
    std::mt19937 random(20261219);  // fixed: a failure must reproduce
    int accepted = 0;
    for (int round = 0; round < 4000; ++round) {
        QByteArray block = good;
        // Every fourth round cuts the block to a random length from 0 up to one byte less than the
        // whole; the others overwrite one to four bytes.
        if (round % 4 == 0) {
            block.truncate(static_cast<qsizetype>(random() % static_cast<std::uint32_t>(good.size())));
        } else {
            const int flips = 1 + static_cast<int>(random() % 4);
            // A write may hit the same place twice or put back the value already there, so a round
            // can leave the block unchanged.
            for (int i = 0; i < flips; ++i)
                block[static_cast<qsizetype>(random() % static_cast<std::uint32_t>(block.size()))] = static_cast<char>(random());
        }
        // A detached copy, so that the sanitizers see any read past the end.
        const auto* first = reinterpret_cast<const std::byte*>(block.constData());
        const Bytes bytes(first, first + block.size());
        const auto contents = ElementClipboardBlock::Read(QByteArrayView(reinterpret_cast<const char*>(bytes.data()),
                                                                          static_cast<qsizetype>(bytes.size())));
        if (!contents)
            continue;
        ++accepted;
        // Whatever is accepted must be a well-formed record that writes back to the same bytes.
        const auto record = ElementClipboardBlock::Record(block);
        ASSERT_TRUE(record.has_value());
        // Comparing with the record as received proves that the reader neither dropped nor altered
        // anything it accepted.
        EXPECT_EQ(RecordOf(*contents->element), Bytes(record->begin(), record->end())) << "round " << round;
    }
    // Flips inside string characters keep a block valid; both outcomes must have been tried.
    EXPECT_GT(accepted, 0);
    // The 1000 cut rounds still carry the full total in their header, or are too short to have
    // one, so they are refused and this bound holds.
    EXPECT_LT(accepted, 4000);
}
