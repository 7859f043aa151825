// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/smil/SmilXmlFile.h"

#include "message/smil/IdSequence.h"
#include "message/smil/SmilDocument.h"
#include "tests/message/smil/SmilModelDump.h"
#include "tests/message/smil/SmilTestFiles.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <unistd.h>

using testsupport::DumpBody;
using testsupport::DumpLayout;

namespace {

// The units as they stand; QString::fromUtf16 would drop a leading U+FEFF.
QString Utf16(std::u16string_view text)
{
    // The length is passed along, so a NUL inside the text is kept and does not end it.
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// Gives a test two documents: it builds `document`, saves it into a temporary folder and reads the
// file back into `loaded`, where it can see what the file carried. Saving always goes to
// saved.smil and LoadText to input.smil, so a later call overwrites the earlier file. Reset drops
// the layouts, which is why SetUp fetches both layout pointers again. Tests with a table of rows
// call SetUp themselves to begin each row with empty documents; the folder and its files stay
// until the test ends.
class SmilXmlFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        document.Reset();
        layout = document.AddLayout();
        loaded.Reset();
        loadedLayout = loaded.AddLayout();
    }

    QString PathOf(const QString& name) const { return dir.filePath(name); }

    // Saves `document`, checks the file against the DTD and answers its bytes.
    QByteArray Save()
    {
        const QString path = PathOf(QStringLiteral("saved.smil"));
        EXPECT_EQ(CSmilXmlFile(document).Save(layout, path), SmilFileResult::Ok);
        testsupport::ExpectValidAgainstSmilDtd(path);
        return testsupport::ReadFileBytes(path);
    }

    // Loads `text` into `loaded` as the message document does, binding regions on success.
    SmilFileResult LoadText(const QByteArray& text)
    {
        const QString path = PathOf(QStringLiteral("input.smil"));
        testsupport::WriteFileBytes(path, text);
        return LoadFile(path);
    }

    SmilFileResult LoadFile(const QString& path)
    {
        const SmilFileResult result = CSmilXmlFile(loaded).Load(loadedLayout, path);
        if (result == SmilFileResult::Ok)
            loaded.SetCurrentLayout(loadedLayout);
        return result;
    }

    // Saves `document` and loads the file back into `loaded`.
    void RoundTrip()
    {
        Save();
        ASSERT_EQ(LoadFile(PathOf(QStringLiteral("saved.smil"))), SmilFileResult::Ok);
    }

    CElement* AddPage(ElementKind kind = ElementKind::Par)
    {
        auto page = document.CreateElement(kind);
        CElement* raw = page.get();
        document.InsertElement(std::move(page), nullptr, document.GetPrevElement(nullptr));
        return raw;
    }

    CElement* AddMedia(CElement* page, ElementKind kind, const QString& src)
    {
        auto media = document.CreateMediaElement(src);
        // CreateMediaElement makes a par, so the kind has to be set here. The id is already given
        // by then and comes from the src.
        media->SetKind(kind);
        CElement* raw = media.get();
        document.InsertElement(std::move(media), page, page->GetPrevChild(nullptr));
        return raw;
    }

    CRegion* AddRegion(const QString& id, double left, double top, double width, double height)
    {
        CRegion* region = document.AddRegion(layout);
        region->SetID(id);
        // `false` picks the share of the screen, so 0.65 means 65%; the pixel argument before it
        // is then just 0.
        region->SetLength(RegionLengthIndex::Left, false, 0, left);
        region->SetLength(RegionLengthIndex::Top, false, 0, top);
        region->SetLength(RegionLengthIndex::Width, false, 0, width);
        region->SetLength(RegionLengthIndex::Height, false, 0, height);
        return region;
    }

    // The value of the first attribute `name` in `text`.
    static QString WrittenValue(const QByteArray& text, const QString& name)
    {
        // The leading space keeps a name from matching the tail of a longer one: "begin" must not
        // find "clip-begin". The value may run up to the next quote, since the writer escapes
        // quotes inside values.
        const QRegularExpression pattern(QStringLiteral(" %1=\"([^\"]*)\"").arg(name));
        const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(text));
        // A missing attribute gives a null string, which Qt compares equal to an empty one.
        return match.hasMatch() ? match.captured(1) : QString();
    }

    // Needs a loaded page: GetNextElement(nullptr) answers null for an empty body.
    CElement* FirstLoadedChild() const { return loaded.GetNextElement(nullptr)->GetChildAt(0); }

    QTemporaryDir dir;
    CSmilDocument document;
    CSmilLayout* layout = nullptr;
    CSmilDocument loaded;
    CSmilLayout* loadedLayout = nullptr;
};

} // namespace

TEST_F(SmilXmlFileTest, WritesOneIndentedTagPerLine)
{
    layout->GetRootLayout()->SetWidth(176);
    layout->GetRootLayout()->SetHeight(208);
    layout->GetRootLayout()->SetID(QStringLiteral("Root1"));
    AddRegion(QStringLiteral("Image"), 0, 0, 1.0, 0.65)->SetFit(FitMode::Meet);
    CRegion* text = AddRegion(QStringLiteral("Text"), 0, 0.65, 1.0, 0.35);
    text->SetFit(FitMode::Scroll);
    // Colours hold red in the lowest byte, so 0x563412 is red 12, green 34, blue 56 and is written
    // as "#123456".
    text->SetBackgroundColor(0x563412);

    CElement* page = AddPage();
    page->SetTime(TimeAttribute::Dur, Milliseconds(10000));
    page->SetAttribute(ElementAttribute::Region, QStringLiteral("Image")); // never written for a par
    // The src loses its "cid:" and is written as "photo.jpg".
    CElement* img = AddMedia(page, ElementKind::Img, QStringLiteral("cid:photo.jpg"));
    img->SetAttribute(ElementAttribute::Id, QStringLiteral("img1"));
    img->SetAttribute(ElementAttribute::Region, QStringLiteral("Image"));
    img->SetTime(TimeAttribute::Begin, Milliseconds(0));
    img->SetTime(TimeAttribute::End, Milliseconds(10000));
    CElement* words = AddMedia(page, ElementKind::Text, QStringLiteral("Text.txt"));
    words->SetAttribute(ElementAttribute::Id, QStringLiteral("txt1"));
    words->SetAttribute(ElementAttribute::Region, QStringLiteral("Text"));
    words->SetTime(TimeAttribute::Begin, Milliseconds(1500));
    words->SetTime(TimeAttribute::Dur, Milliseconds(90000));
    words->SetText(QStringLiteral("lives in Text.txt, not in the file"));
    CElement* sound = AddMedia(page, ElementKind::Audio, QStringLiteral("a.amr"));
    sound->SetAttribute(ElementAttribute::Id, QStringLiteral("snd1"));
    sound->SetTime(TimeAttribute::ClipBegin, Milliseconds(2000));
    sound->SetRepeat(kRepeatIndefinite);
    sound->SetFill(FillMode::Freeze);
    // Set here but absent from the expected text: the writer puts out no test attributes.
    sound->SetTestAttribute(TestAttribute::SystemLanguage, QStringLiteral("en"));
    AddPage(ElementKind::Seq)->SetTime(TimeAttribute::Dur, {TimeUnit::Indefinite, 0});

    // The order of the attributes is the writer's own and not that of the setter calls: `words`
    // gets its begin first, yet dur is written before it. Regions carry a z-index of -1 when none
    // was set, and a region without a colour has no background-color at all. Lines end in CR LF
    // and are indented by one tab per level.
    const QByteArray expected =
        "<?xml version=\"1.0\"?>\r\n"
        "<smil xmlns=\"http://www.w3.org/2001/SMIL20/Language\">\r\n"
        "\t<head>\r\n"
        "\t\t<layout>\r\n"
        "\t\t\t<root-layout width=\"176\" height=\"208\" id=\"Root1\"/>\r\n"
        "\t\t\t<region fit=\"meet\" id=\"Image\" top=\"0.0%\" left=\"0.0%\" width=\"100.0%\" height=\"65.0%\" z-index=\"-1\"/>\r\n"
        "\t\t\t<region fit=\"scroll\" id=\"Text\" background-color=\"#123456\" top=\"65.0%\" left=\"0.0%\" width=\"100.0%\" height=\"35.0%\" z-index=\"-1\"/>\r\n"
        "\t\t</layout>\r\n"
        "\t</head>\r\n"
        "\t<body>\r\n"
        "\t\t<par dur=\"10s\">\r\n"
        "\t\t\t<img src=\"photo.jpg\" id=\"img1\" region=\"Image\" begin=\"0s\" end=\"10s\"/>\r\n"
        "\t\t\t<text src=\"Text.txt\" id=\"txt1\" region=\"Text\" dur=\"1.50min\" begin=\"1500ms\"/>\r\n"
        "\t\t\t<audio src=\"a.amr\" id=\"snd1\" clip-begin=\"2s\" repeat=\"indefinite\" fill=\"freeze\"/>\r\n"
        "\t\t</par>\r\n"
        "\t\t<seq dur=\"indefinite\"/>\r\n"
        "\t</body>\r\n"
        "</smil>\r\n";
    // Compared as std::string, which gtest prints as text when the two differ.
    EXPECT_EQ(Save().toStdString(), expected.toStdString());
}

TEST_F(SmilXmlFileTest, WritesEmptyPartsAsEmptyTagsAndClosesNestedContainersOnTheirOwnLines)
{
    // A new layout comes with a root-layout; without it and without regions the layout has nothing
    // inside and must shrink to one empty tag.
    layout->SetRootLayout(nullptr);
    const QByteArray head =
        "<?xml version=\"1.0\"?>\r\n"
        "<smil xmlns=\"http://www.w3.org/2001/SMIL20/Language\">\r\n"
        "\t<head>\r\n"
        "\t\t<layout/>\r\n"
        "\t</head>\r\n";
    QByteArray text;
    // Writes into memory, so this part passes no file through the DTD check.
    ASSERT_EQ(CSmilXmlFile(document).Write(layout, text), SmilFileResult::Ok);
    EXPECT_EQ(text.toStdString(), QByteArray(head + "\t<body/>\r\n</smil>\r\n").toStdString());

    // Made directly, so that no element gets an id.
    const auto make = [](ElementKind kind, const char* src) {
        auto element = std::make_unique<CElement>();
        element->SetKind(kind);
        if (src)
            element->SetAttribute(ElementAttribute::Src, QString::fromLatin1(src));
        return element;
    };
    // This page does get an id from CreateElement, but ids of a par are not written, so the
    // expected text stays fixed.
    CElement* page = AddPage();
    auto seq = make(ElementKind::Seq, nullptr);
    auto choice = make(ElementKind::Switch, nullptr);
    choice->InsertChild(make(ElementKind::Img, "a.jpg"), nullptr);
    // Placed behind the picture, as the second child of the switch.
    choice->InsertChild(make(ElementKind::Text, "t.txt"), choice->GetChildAt(0));
    seq->InsertChild(std::move(choice), nullptr);
    document.InsertElement(std::move(seq), page, nullptr);
    // Goes behind the seq, so the text shows a media tag that follows the closing tags of nested
    // containers at the right depth.
    document.InsertElement(make(ElementKind::Audio, "s.amr"), page, page->GetChildAt(0));
    AddPage();
    EXPECT_EQ(Save().toStdString(), QByteArray(head +
                                     "\t<body>\r\n"
                                     "\t\t<par>\r\n"
                                     "\t\t\t<seq>\r\n"
                                     "\t\t\t\t<switch>\r\n"
                                     "\t\t\t\t\t<img src=\"a.jpg\"/>\r\n"
                                     "\t\t\t\t\t<text src=\"t.txt\"/>\r\n"
                                     "\t\t\t\t</switch>\r\n"
                                     "\t\t\t</seq>\r\n"
                                     "\t\t\t<audio src=\"s.amr\"/>\r\n"
                                     "\t\t</par>\r\n"
                                     "\t\t<par/>\r\n"
                                     "\t</body>\r\n"
                                     "</smil>\r\n").toStdString());
}

// Values are escaped as libxml2 escaped them, so files stay as they were: the five markup
// characters and TAB, LF and CR as references, everything outside ASCII as a hexadecimal
// reference. What XML cannot hold at all becomes "?", as a lone surrogate always did; written as
// they are, control characters made a file that could not be opened again.
TEST_F(SmilXmlFileTest, EscapesAttributeValuesAndReadsThemBack)
{
    struct Row {
        const char* name;
        QString value;
        QByteArray written;
        QString read; // null: the value itself
    };
    const Row rows[] = {
        {"markup", Utf16(u"say \"hi\" & <b>'s</b>"), "say &quot;hi&quot; &amp; &lt;b&gt;'s&lt;/b&gt;", {}},
        {"tab and line breaks", Utf16(u"a\tb\nc\r\nd"), "a&#9;b&#10;c&#13;&#10;d", {}},
        {"delete and slash", Utf16(u"a\x7f/b/"), "a\x7f/b/", {}},
        {"Latin-1 and other scripts", Utf16(u"café 日本"), "caf&#xE9; &#x65E5;&#x672C;", {}},
        {"outside the BMP", Utf16(u"🎉\U0010FFFF"), "&#x1F389;&#x10FFFF;", {}},
        {"byte-order mark and replacement character", Utf16(u"a\uFEFF\uFFFD"), "a&#xFEFF;&#xFFFD;", {}},
        {"leading byte-order mark", Utf16(u"\uFEFFa"), "&#xFEFF;a", {}},
        {"empty", Utf16(u""), "", {}},
        {"lone and reversed surrogates", Utf16(u"\xD800" "a\xDC00" "b\xDC00\xD800"), "?a?b??", Utf16(u"?a?b??")},
        {"control characters and NUL", Utf16(std::u16string_view(u"a\x01" "b\x1f\x0b\0c", 7)), "a?b???c", Utf16(u"a?b???c")},
        {"non-characters", Utf16(u"x\uFFFE\uFFFFy"), "x??y", Utf16(u"x??y")},
    };
    CElement* page = AddPage();
    for (const Row& row : rows)
        AddMedia(page, ElementKind::Img, QStringLiteral("a.jpg"))->SetAttribute(ElementAttribute::Title, row.value);

    const QByteArray text = Save();
    // Finds the titles in document order, which is the order of the rows. fromLatin1 maps each
    // byte to one character, so the comparison below sees the file's bytes as they are.
    QRegularExpressionMatchIterator titles =
        QRegularExpression(QStringLiteral(" title=\"([^\"]*)\"")).globalMatch(QString::fromLatin1(text));
    // Loaded before the rows are compared, because a value that spoils the file would make the
    // whole file unreadable and not just its own row.
    ASSERT_EQ(LoadFile(PathOf(QStringLiteral("saved.smil"))), SmilFileResult::Ok) << "the file cannot be read back";
    const CElement* loadedPage = loaded.GetNextElement(nullptr);
    // A lost or extra element would shift the rows against the children, so the count is checked
    // first.
    ASSERT_EQ(loadedPage->GetChildCount(), static_cast<int>(std::size(rows)));
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(titles.hasNext());
        EXPECT_EQ(titles.next().captured(1).toLatin1().toStdString(), row.written.toStdString());
        EXPECT_EQ(loadedPage->GetChildAt(index++)->GetAttribute(ElementAttribute::Title),
                  row.read.isNull() ? row.value : row.read);
    }
}

TEST_F(SmilXmlFileTest, TimesReadBackAsWritten)
{
    struct Row {
        std::uint32_t ms;
        const char* written;
    };
    // A larger unit is used only when its two decimals read back to the same number. 90000 ms is
    // 1.50min exactly. 3601000 ms would be 1.00h, which reads as 3600000, or 60.02min, which reads
    // as 3601200, so it is written in seconds. Seconds carry no decimals, so 1500 stays in
    // milliseconds. The last row is the largest value 32 bits hold.
    const Row rows[] = {
        {0, "0s"},
        {1500, "1500ms"},
        {10000, "10s"},
        {59999, "59999ms"},
        {60000, "1.00min"},
        {90000, "1.50min"},
        {100000, "100s"}, // 1.67min would read back as 100200
        {100200, "1.67min"},
        {3600000, "1.00h"},
        {3601000, "3601s"},
        {3636000, "1.01h"},
        {5400000, "1.50h"},
        {4294967295u, "4294967295ms"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.written);
        // Starts with empty documents, so the first dur found in the file is the one this row has
        // set.
        SetUp();
        AddPage()->SetTime(TimeAttribute::Dur, Milliseconds(row.ms));
        EXPECT_EQ(WrittenValue(Save(), QStringLiteral("dur")), QString::fromLatin1(row.written));
        RoundTrip();
        TimeValue value;
        loaded.GetNextElement(nullptr)->GetTime(TimeAttribute::Dur, value);
        EXPECT_EQ(value, Milliseconds(row.ms));
    }
}

TEST_F(SmilXmlFileTest, ReadsTimesInTheFormsOtherToolsWrite)
{
    struct Row {
        const char* text;
        TimeValue value;
    };
    // A bare number counts as seconds. Two clock parts are minutes and seconds, three begin with
    // hours: 1:02:03 is 3600 + 120 + 3 = 3723 s. Digits below a millisecond are cut and not
    // rounded, so 12.3456789s gives 12345. A negative offset and a time that refers to another
    // element both become 0, and a number too large for 32 bits stops at 4294967295.
    const Row rows[] = {
        {"10s", Milliseconds(10000)},
        {"1500ms", Milliseconds(1500)},
        {"1.5min", Milliseconds(90000)},
        {"1.67min", Milliseconds(100200)},
        {"2h", Milliseconds(7200000)},
        {"0.5s", Milliseconds(500)},
        {" 3 s ", Milliseconds(3000)},
        {"5", Milliseconds(5000)},
        {"12.3456789s", Milliseconds(12345)},
        {"00:00:05", Milliseconds(5000)},
        {"01:30.5", Milliseconds(90500)},
        {"1:02:03", Milliseconds(3723000)},
        {"indefinite", {TimeUnit::Indefinite, 0}},
        {"-2s", Milliseconds(0)},
        {"img1.end", Milliseconds(0)},
        {"99999999999h", Milliseconds(4294967295u)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        SetUp();
        // Has no head, which the reader accepts; the body is enough for an Ok.
        const QByteArray file = QByteArray("<smil><body><par><img src=\"a.jpg\" begin=\"") + row.text + "\"/></par></body></smil>";
        ASSERT_EQ(LoadText(file), SmilFileResult::Ok);
        TimeValue value;
        FirstLoadedChild()->GetTime(TimeAttribute::Begin, value);
        // Unit and number are checked apart, since "indefinite" and 0 ms carry the same number.
        EXPECT_EQ(value.unit, row.value.unit);
        EXPECT_EQ(value.value, row.value.value);
    }
}

TEST_F(SmilXmlFileTest, RegionValuesRoundTrip)
{
    layout->GetRootLayout()->SetWidth(208);
    layout->GetRootLayout()->SetHeight(176);
    layout->GetRootLayout()->SetBackgroundColor(0xFFFFFF);
    layout->GetRootLayout()->SetSkipContent(true);
    layout->GetRootLayout()->SetTitle(QStringLiteral("Screen"));
    // This region uses pixels throughout and the one below shares of the screen, so both forms of
    // a length pass through one file. The negative top and the height of 0 are the values most
    // easily lost.
    CRegion* pixels = document.AddRegion(layout);
    pixels->SetID(QStringLiteral("Image"));
    pixels->SetLength(RegionLengthIndex::Left, true, 10, 0);
    pixels->SetLength(RegionLengthIndex::Top, true, -4, 0);
    pixels->SetLength(RegionLengthIndex::Width, true, 120, 0);
    pixels->SetLength(RegionLengthIndex::Height, true, 0, 0); // a region of no height, as text-only layouts have
    pixels->SetZIndex(3);
    pixels->SetFit(FitMode::Slice);
    pixels->SetSkipContent(true);
    pixels->SetBackgroundColor(0x000080); // maroon
    CRegion* shares = AddRegion(QStringLiteral("Text"), 0.35, 0, 0.65, 1.0);
    shares->SetZIndex(0);
    shares->SetFit(FitMode::Fill);
    shares->SetTitle(QStringLiteral("Words"));
    AddPage();

    const QByteArray text = Save();
    // Pixel lengths are written as bare numbers and shares with one decimal and a percent sign. A
    // colour that has a name is written by it, here maroon for 0x000080.
    EXPECT_TRUE(text.contains("<region fit=\"slice\" id=\"Image\" background-color=\"maroon\" top=\"-4\" left=\"10\" "
                              "width=\"120\" height=\"0\" skip-content=\"true\" z-index=\"3\"/>"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("<region fit=\"fill\" id=\"Text\" title=\"Words\" top=\"0.0%\" left=\"35.0%\" "
                              "width=\"65.0%\" height=\"100.0%\" z-index=\"0\"/>"))
        << text.toStdString();

    ASSERT_EQ(LoadFile(PathOf(QStringLiteral("saved.smil"))), SmilFileResult::Ok);
    // The root-layout's id is written to the file and so must be the one `document` holds. fit=4
    // and fit=1 are the enum numbers of Slice and Fill.
    const QString expected = QStringLiteral(
        "root 208x176 id=%1 title=Screen color=ffffff skip\n"
        "region id=Image color=000080 skip 10px -4px 120px 0px fit=4 z=3\n"
        "region id=Text title=Words 0.35 0 0.65 1 fit=1 z=0").arg(layout->GetRootLayout()->GetID());
    EXPECT_EQ(DumpLayout(*loadedLayout).toStdString(), expected.toStdString())
        << "a size of 0 and a z-index of 0 must read back as written";
}

TEST_F(SmilXmlFileTest, ReadsRegionLengthsColoursAndFits)
{
    // Region a tries loose spellings of numbers, all of them accepted: a leading space, a plus
    // sign and an exponent, where 1e2% is 100%, so a share of 1. Regions b and c give no lengths
    // and must fall back to the whole screen, 0 0 1 1.
    const QByteArray file =
        "<smil><head><layout>"
        "<root-layout width=\"160px\" height=\"120\" background-color=\"#fff\"/>"
        "<region id=\"a\" left=\"33.3%\" top=\" 10px\" width=\"+50%\" height=\"1e2%\" fit=\"hidden\" background-color=\"#FFAA00\"/>"
        "<region id=\"b\" fit=\"Meet\" skip-content=\"TRUE\" background-color=\"#12\" z-index=\"-7\"/>"
        "<region id=\"c\" fit=\"scroll\" background-color=\"Chartreuse\" z-index=\"99999999999\"/>"
        "<region id=\"d\" fit=\"meet\" background-color=\"navy\" skip-content=\"true\"/>"
        "</layout></head><body><par/></body></smil>";
    ASSERT_EQ(LoadText(file), SmilFileResult::Ok);
    // The file gives no id for the root-layout, so the expected text takes whatever id
    // loadedLayout holds. Red sits in the lowest byte, which turns #FFAA00 into 00aaff and navy
    // into 800000. skip-content is taken only in small letters, so "TRUE" in b leaves no "skip",
    // and the z-index of c stops at the largest signed 32-bit number.
    const QString expected = QStringLiteral(
        "root 160x120 id=%1 color=ffffff\n"
        "region id=a color=00aaff 0.333 10px 0.5 1 fit=0 z=-1\n"
        "region id=b color=000000 0 0 1 1 fit=0 z=-7\n"
        "region id=c 0 0 1 1 fit=3 z=2147483647\n"
        "region id=d color=800000 skip 0 0 1 1 fit=2 z=-1").arg(loadedLayout->GetRootLayout()->GetID());
    EXPECT_EQ(DumpLayout(*loadedLayout).toStdString(), expected.toStdString())
        << "#fff is white; a short #12 is black; an unknown name and a fit in capitals are not set";
}

TEST_F(SmilXmlFileTest, ContainersCarryNoStringAttributesAndKeepTheirKind)
{
    CElement* page = AddPage();
    page->SetAttribute(ElementAttribute::Title, QStringLiteral("page"));
    auto seq = document.CreateElement(ElementKind::Seq);
    seq->SetAttribute(ElementAttribute::Region, QStringLiteral("Image"));
    document.InsertElement(std::move(seq), page, nullptr);
    auto choice = document.CreateElement(ElementKind::Switch);
    choice->SetAttribute(ElementAttribute::Title, QStringLiteral("choice"));
    document.InsertElement(std::move(choice), page, page->GetChildAt(0));

    const QByteArray text = Save();
    // Neither the region set above nor the id from CreateElement may appear on the seq.
    EXPECT_TRUE(text.contains("\t\t\t<seq/>\r\n")) << text.toStdString();
    EXPECT_FALSE(text.contains("title=\"page\"")) << text.toStdString();

    ASSERT_EQ(LoadFile(PathOf(QStringLiteral("saved.smil"))), SmilFileResult::Ok);
    const CElement* loadedPage = loaded.GetNextElement(nullptr);
    ASSERT_EQ(loadedPage->GetChildCount(), 2);
    EXPECT_EQ(loadedPage->GetChildAt(0)->GetKind(), ElementKind::Seq) << "an attribute-less seq is a seq";
    EXPECT_EQ(loadedPage->GetChildAt(1)->GetKind(), ElementKind::Switch);
    // Both containers had ids in `document`, but the file holds none, so the reader has to make
    // new ones. The pattern allows a minus sign because the counter can be negative. The cast
    // gives both items of the list the same type, which a braced list in a loop needs.
    for (const CElement* container : {loadedPage, static_cast<const CElement*>(loadedPage->GetChildAt(0))}) {
        const QString id = container->GetAttribute(ElementAttribute::Id);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^ELID-?[0-9]+$")).match(id).hasMatch()) << id.toStdString();
    }
    EXPECT_NE(loadedPage->GetAttribute(ElementAttribute::Id), loadedPage->GetChildAt(0)->GetAttribute(ElementAttribute::Id));
}

TEST_F(SmilXmlFileTest, NewIdsNeverRepeatAnIdOfTheFile)
{
    // The copy tells which id the reader would give out next. The picture claims that id, yet the
    // par comes before it in the file, so a reader that gave ids to elements as it met them would
    // hand it to the page first.
    IdSequence probe = ProcessIdSequence();
    const QString next = probe.Next(QString());
    const QByteArray file = "<smil><body><par><img src=\"a.jpg\" id=\"" + next.toUtf8() + "\"/></par></body></smil>";
    ASSERT_EQ(LoadText(file), SmilFileResult::Ok);
    const QString pageId = loaded.GetNextElement(nullptr)->GetAttribute(ElementAttribute::Id);
    EXPECT_FALSE(pageId.isEmpty());
    EXPECT_NE(pageId, next) << "the page took the id of its picture";
}

// Other tools often give no ids; a large such file still gets one distinct id per element, also
// where the file itself holds ids that the sequence is about to give out.
TEST_F(SmilXmlFileTest, EveryElementOfALargeFileWithoutIdsGetsItsOwnId)
{
    constexpr int kPages = 20000;
    IdSequence probe = ProcessIdSequence();
    QByteArray file = "<smil><head><layout><region id=\"Image\"/></layout></head><body>";
    for (int i = 0; i < kPages; ++i) {
        // Every thousandth picture carries an id, 20 in all. They are drawn from the copy in a
        // row, so they are the very ids the process-wide sequence is about to reach when the file
        // is read.
        const QByteArray given = i % 1000 == 0 ? " id=\"" + probe.Next(QString()).toUtf8() + '"' : QByteArray();
        file += "<par dur=\"5s\"><img src=\"p.jpg\" region=\"Image\"" + given + "/><text src=\"t.txt\"/></par>";
    }
    file += "</body></smil>";
    ASSERT_EQ(LoadText(file), SmilFileResult::Ok);

    // Begins with the region's id, so an element that took "Image" would leave the set one short
    // of elements + 1.
    QSet<QString> ids{QStringLiteral("Image")};
    int elements = 0;
    const CSmilBody& body = *loaded.GetBody();
    ASSERT_EQ(body.GetCount(), kPages);
    for (int i = 0; i < body.GetCount(); ++i) {
        const CElement* page = body.GetAt(i);
        // -1 stands for the page itself, and the children follow from 0, which makes three
        // elements per page.
        for (int c = -1; c < page->GetChildCount(); ++c) {
            const QString id = (c < 0 ? page : page->GetChildAt(c))->GetAttribute(ElementAttribute::Id);
            ASSERT_FALSE(id.isEmpty()) << "page " << i;
            ids.insert(id);
            ++elements;
        }
    }
    EXPECT_EQ(elements, 3 * kPages);
    EXPECT_EQ(ids.size(), elements + 1) << "two elements share an id, or one took the region's";
}

TEST_F(SmilXmlFileTest, RepeatFillAndSourcesRoundTrip)
{
    CElement* page = AddPage();
    struct Row {
        std::uint32_t repeat;
        FillMode fill;
        const char* written;
    };
    // A repeat of 1 is the default and is not written. 0 is not written either, so it comes back
    // as 1; the other two counts come back as they were set.
    const Row rows[] = {
        {0, FillMode::Remove, " fill=\"remove\""},
        {1, FillMode::NotSet, "/>"},
        {2, FillMode::Freeze, " repeat=\"2\" fill=\"freeze\""},
        {kRepeatIndefinite, FillMode::NotSet, " repeat=\"indefinite\"/>"},
    };
    int n = 0;
    // Each source gets its own number, so that the first child can be told by "clip0.3gp" after
    // the round trip, with its "cid:" gone.
    for (const Row& row : rows) {
        CElement* media = AddMedia(page, ElementKind::Video, QStringLiteral("cid:clip%1.3gp").arg(n++));
        media->SetRepeat(row.repeat);
        media->SetFill(row.fill);
    }
    const QByteArray text = Save();
    for (const Row& row : rows)
        EXPECT_TRUE(text.contains(row.written)) << row.written;
    RoundTrip();
    document.SetCurrentLayout(layout);
    const CElement* loadedPage = loaded.GetNextElement(nullptr);
    ASSERT_EQ(loadedPage->GetChildCount(), 4);
    EXPECT_EQ(loadedPage->GetChildAt(0)->GetAttribute(ElementAttribute::Src), QStringLiteral("clip0.3gp"));
    EXPECT_EQ(loadedPage->GetChildAt(0)->GetRepeat(), 1u) << "repeat 0 is not written";
    EXPECT_EQ(loadedPage->GetChildAt(2)->GetRepeat(), 2u);
    EXPECT_EQ(loadedPage->GetChildAt(3)->GetRepeat(), kRepeatIndefinite);
    EXPECT_EQ(loadedPage->GetChildAt(2)->GetFill(), FillMode::Freeze);
    EXPECT_EQ(loadedPage->GetChildAt(0)->GetFill(), FillMode::Remove);
}

TEST_F(SmilXmlFileTest, LeavesOutIdsThatAreNoValidXmlIds)
{
    AddRegion(QStringLiteral("Image"), 0, 0, 1, 1);
    CElement* page = AddPage();
    // Its id begins with the first four characters of the file name, "1pic", and an XML name
    // cannot start with a digit.
    const CElement* fromFileName = AddMedia(page, ElementKind::Img, QStringLiteral("1pic.jpg"));
    // Of two elements with the same id the first keeps it in the file. The two texts after them
    // clash with the region's id and hold a space, so both are written without an id.
    AddMedia(page, ElementKind::Audio, QStringLiteral("a.amr"))->SetAttribute(ElementAttribute::Id, QStringLiteral("dup"));
    AddMedia(page, ElementKind::Audio, QStringLiteral("b.amr"))->SetAttribute(ElementAttribute::Id, QStringLiteral("dup"));
    AddMedia(page, ElementKind::Text, QStringLiteral("t.txt"))->SetAttribute(ElementAttribute::Id, QStringLiteral("Image"));
    AddMedia(page, ElementKind::Text, QStringLiteral("u.txt"))->SetAttribute(ElementAttribute::Id, QStringLiteral("my text"));

    const QByteArray text = Save(); // the DTD check rejects bad and repeated ids
    // The element keeps its id in the model; it is left out of the file alone, which is why it can
    // still be asked for here.
    EXPECT_FALSE(text.contains(fromFileName->GetAttribute(ElementAttribute::Id).toUtf8()));
    EXPECT_EQ(text.count("id=\"dup\""), 1);
    EXPECT_EQ(text.count("id=\"Image\""), 1) << "only the region's";
    EXPECT_FALSE(text.contains("my text"));
}

// The writer looks for repeated ids only when the body's own count of its ids shows some, or an
// element takes an id of the layout; each case alone must still leave the later id out.
TEST_F(SmilXmlFileTest, LeavesOutRepeatedIdsWhereverTheyComeFrom)
{
    struct Row {
        const char* name;
        std::function<void(CElement& page)> build;
        const char* repeated;
    };
    // The lambdas capture `this` and not the layout, because SetUp replaces `layout` before each
    // row runs.
    const Row rows[] = {
        {"an element takes the region's id, no other repeat",
         [this](CElement& page) { AddMedia(&page, ElementKind::Img, QStringLiteral("a.jpg"))->SetAttribute(ElementAttribute::Id, QStringLiteral("Image")); },
         "Image"},
        {"an element takes the root-layout's id",
         [this](CElement& page) {
             layout->GetRootLayout()->SetID(QStringLiteral("Screen"));
             AddMedia(&page, ElementKind::Img, QStringLiteral("a.jpg"))->SetAttribute(ElementAttribute::Id, QStringLiteral("Screen"));
         },
         "Screen"},
        {"an id changed into another one after both were in the body",
         [this](CElement& page) {
             AddMedia(&page, ElementKind::Img, QStringLiteral("a.jpg"))->SetAttribute(ElementAttribute::Id, QStringLiteral("first"));
             CElement* second = AddMedia(&page, ElementKind::Text, QStringLiteral("t.txt"));
             // The element enters the body with an id of its own and becomes a repeat only by the
             // second call, so the count of ids has to follow a change in place and not just
             // inserts.
             second->SetAttribute(ElementAttribute::Id, QStringLiteral("second"));
             second->SetAttribute(ElementAttribute::Id, QStringLiteral("first"));
         },
         "first"},
        {"a new element given an id of another page",
         [this](CElement& page) {
             CElement* other = AddPage();
             AddMedia(other, ElementKind::Img, QStringLiteral("a.jpg"))->SetAttribute(ElementAttribute::Id, QStringLiteral("moved"));
             auto media = document.CreateMediaElement(QStringLiteral("b.jpg"));
             media->SetKind(ElementKind::Img);
             media->SetAttribute(ElementAttribute::Id, QStringLiteral("moved"));
             // Goes onto the first page and so stands before the other holder of "moved" in the
             // file, although it was added later.
             document.InsertElement(std::move(media), &page, nullptr);
         },
         "moved"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        // Present in each row, so the region's id "Image" is there for the first row to clash
        // with; the others must find their repeat without it.
        AddRegion(QStringLiteral("Image"), 0, 0, 1, 1);
        row.build(*AddPage());
        const QByteArray written = " id=\"" + QByteArray(row.repeated) + '"';
        // Exactly one: a count of 0 would mean that the first holder had lost its id as well.
        EXPECT_EQ(Save().count(written), 1) << "the DTD check names the repeated id";
    }
}

// The names libxml2 validated ids with, which are XML 1.0's older ones: nothing outside the BMP.
// Written without the DTD check: xmllint --dtdvalid takes no id outside ASCII, whatever its name.
TEST_F(SmilXmlFileTest, IdsFollowTheXmlNameRules)
{
    struct Row {
        QString id;
        const char* written; // null: left out
    };
    // The extender, the combining mark and the Arabic-Indic digit appear twice each, once behind a
    // letter, where a name may hold them, and once in front, where it may not. A colon, a trailing
    // space and a NUL refuse the whole id; it is not shortened to the part that would be valid.
    const Row rows[] = {
        {Utf16(u"café"), "caf&#xE9;"},
        {Utf16(u"_x.y-z9"), "_x.y-z9"},
        {Utf16(u"a\u00B7b"), "a&#xB7;b"},         // an extender
        {Utf16(u"e\u0301"), "e&#x301;"},          // a combining mark
        {Utf16(u"x\u0660"), "x&#x660;"},          // an Arabic-Indic digit
        {Utf16(u"\u65E5\u672C"), "&#x65E5;&#x672C;"},
        {Utf16(u"\u00B7a"), nullptr},
        {Utf16(u"\u0301e"), nullptr},
        {Utf16(u"\u0660x"), nullptr},
        {Utf16(u"x:y"), nullptr},
        {Utf16(u"ab "), nullptr},
        {Utf16(u"\U0001D49C"), nullptr},
        {Utf16(std::u16string_view(u"ab\0", 3)), nullptr},
        {Utf16(u""), nullptr},
    };
    CElement* page = AddPage();
    for (const Row& row : rows)
        AddMedia(page, ElementKind::Img, QStringLiteral("a.jpg"))->SetAttribute(ElementAttribute::Id, row.id);
    QByteArray text;
    ASSERT_EQ(CSmilXmlFile(document).Write(layout, text), SmilFileResult::Ok);
    for (const Row& row : rows) {
        if (row.written) {
            const QByteArray attribute = " id=\"" + QByteArray(row.written) + '"';
            EXPECT_TRUE(text.contains(attribute)) << row.written;
        }
    }
    // Six rows have a written form. The count catches an id that should have been refused, which
    // the loop above does not look for.
    EXPECT_EQ(text.count("\"a.jpg\" id=\""), 6) << text.toStdString();
}

TEST_F(SmilXmlFileTest, TextOutsideLatin1RoundTrips)
{
    CElement* img = AddMedia(AddPage(), ElementKind::Img, QStringLiteral("a.jpg"));
    const QString title = QStringLiteral("Привет, 日本 & \"<friends>\" 🎉");
    img->SetAttribute(ElementAttribute::Title, title);
    // Longer than a value may be, so it tests the cut; the title before it is short and must come
    // back whole.
    img->SetAttribute(ElementAttribute::Alt, QString(300, u'x'));
    RoundTrip();
    EXPECT_EQ(FirstLoadedChild()->GetAttribute(ElementAttribute::Title), title);
    EXPECT_EQ(FirstLoadedChild()->GetAttribute(ElementAttribute::Alt), QString(255, u'x')) << "values are cut to 255";
}

TEST_F(SmilXmlFileTest, NumbersIgnoreTheUsersLocale)
{
    // A comma for the decimal point must never reach a file.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // `previous` is a copy because this call may overwrite the string that setlocale returned.
    // When the locale is missing the test ends here, with nothing changed yet.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "setup installs locales-all, which has this locale";
    // The C library and Qt keep separate locales, and a number could be formatted through either,
    // so both are set to one with a decimal comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // 0.125 needs a decimal in the file, 12.5%, and the duration below needs two, 1.50min, so both
    // kinds of number would show a comma.
    AddRegion(QStringLiteral("Image"), 0.125, 0, 1, 0.5);
    AddPage()->SetTime(TimeAttribute::Dur, Milliseconds(90000));
    const QByteArray text = Save();
    // Put back before the checks, since both settings hold for the whole process and would carry
    // over into later tests.
    std::setlocale(LC_ALL, previous.c_str());
    QLocale::setDefault(QLocale::c());

    EXPECT_EQ(WrittenValue(text, QStringLiteral("left")), QStringLiteral("12.5%"));
    EXPECT_EQ(WrittenValue(text, QStringLiteral("dur")), QStringLiteral("1.50min"));
}

TEST_F(SmilXmlFileTest, SkipsCommentsInstructionsAndTextInTheBody)
{
    // The comment, the instruction and the loose text stand in the body, the CDATA section inside
    // the par, so both levels are tried. A count of 1 at each shows that none of them became an
    // element.
    const QByteArray file =
        "<smil><body>\n  <!-- a comment -->\n  <?app data?>\n  loose text\n"
        "  <par><![CDATA[ more ]]><img src=\"a.jpg\"/></par>\n</body></smil>";
    ASSERT_EQ(LoadText(file), SmilFileResult::Ok);
    EXPECT_EQ(loaded.GetBody()->GetCount(), 1) << "only the par is a page";
    EXPECT_EQ(loaded.GetNextElement(nullptr)->GetChildCount(), 1);
}

TEST_F(SmilXmlFileTest, UnknownElementsBecomeParsExceptInsideMedia)
{
    // excl is no kind of the model and becomes a par that keeps its picture. param and area stand
    // inside a media element and are dropped.
    const QByteArray file =
        "<smil><body><excl><img src=\"a.jpg\"><param name=\"q\" value=\"1\"/><area href=\"x\"/></img></excl>"
        "<foo:bar xmlns:foo=\"urn:x\" dur=\"5s\"/></body></smil>";
    ASSERT_EQ(LoadText(file), SmilFileResult::Ok);
    // The picture has no id in the file, so the generated one is taken from the model. The second
    // par stands bare: the dur of the unknown foo:bar is not taken over.
    EXPECT_EQ(DumpBody(loaded).toStdString(), "par\n  img id=" + FirstLoadedChild()->GetAttribute(ElementAttribute::Id).toStdString()
                                                  + " src=a.jpg\npar");
}

TEST_F(SmilXmlFileTest, ResolvesPredefinedEntitiesAndCharacterReferences)
{
    // The title uses the four predefined entities that the src does not, and a decimal reference
    // for é. The alt wraps the file's own entity in brackets, so that what remains of it, nothing,
    // can be told from an alt that was not read.
    const QByteArray file =
        "<!DOCTYPE smil [<!ENTITY own \"expanded\">]>"
        "<smil><body><par><img src=\"a&amp;b.jpg\" title=\"caf&#233; &lt;1&gt; &quot;&apos;\" alt=\"[&own;]\"/></par></body></smil>";
    ASSERT_EQ(LoadText(file), SmilFileResult::Ok);
    const CElement* img = FirstLoadedChild();
    EXPECT_EQ(img->GetAttribute(ElementAttribute::Src), QStringLiteral("a&b.jpg"));
    EXPECT_EQ(img->GetAttribute(ElementAttribute::Title), QStringLiteral("café <1> \"'"));
    EXPECT_EQ(img->GetAttribute(ElementAttribute::Alt), QStringLiteral("[]")) << "a file's own entities are not expanded";
}

TEST_F(SmilXmlFileTest, HostileFilesReadNothingOutside)
{
    const QString secret = PathOf(QStringLiteral("secret.txt"));
    // The file really exists, so a reader that followed the entity would bring its contents into
    // the model and the check could see them.
    testsupport::WriteFileBytes(secret, "top secret");
    const QByteArray declaration = "<!DOCTYPE smil [<!ENTITY leak SYSTEM \"file://" + secret.toUtf8() + "\">]>";
    // In element content the reference is simply passed over and the file still loads; inside an
    // attribute value, as tried next, it makes the file malformed.
    ASSERT_EQ(LoadText(declaration + "<smil><body><par><img src=\"a.jpg\"/>&leak;</par></body></smil>"), SmilFileResult::Ok);
    EXPECT_FALSE(DumpBody(loaded).contains(QStringLiteral("secret")));
    SetUp();
    EXPECT_EQ(LoadText(declaration + "<smil><body><par><img src=\"a.jpg\" title=\"&leak;\"/></par></body></smil>"),
              SmilFileResult::NotParsed)
        << "XML forbids external entities in attribute values";

    // Nested entities that would expand to gigabytes.
    QByteArray laughs = "<!DOCTYPE smil [<!ENTITY l0 \"lollollollollollollollollollol\">";
    // Each level names the one below ten times, so l9 stands for ten to the ninth power copies of
    // l0.
    for (int i = 1; i <= 9; ++i)
        laughs += "<!ENTITY l" + QByteArray::number(i) + " \"" + QByteArray("&l" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
    laughs += "]><smil><body><par><img src=\"a.jpg\" title=\"&l9;\"/></par></body></smil>";
    SetUp();
    const SmilFileResult result = LoadText(laughs);
    // Both outcomes are accepted, a parser that refuses the file and one that leaves the entity
    // unexpanded; what counts is that no expanded text arrives.
    if (result == SmilFileResult::Ok)
        EXPECT_FALSE(FirstLoadedChild()->GetAttribute(ElementAttribute::Title).contains(u"lol")) << "the entity was expanded";
    else
        EXPECT_EQ(result, SmilFileResult::NotParsed);

    // A DTD is neither fetched nor read, so its attribute defaults never reach the model: not
    // from a file beside the presentation, not from the document's own subset, not from the network.
    const QString dtd = PathOf(QStringLiteral("defaults.dtd"));
    testsupport::WriteFileBytes(dtd, "<!ELEMENT smil ANY><!ATTLIST img alt CDATA \"from the DTD\">");
    // The same attribute default is offered by plain path, by file URL and from the internal
    // subset. The last doctype names a network host, which must neither be asked nor keep the file
    // from loading.
    const QByteArray doctypes[] = {
        "<!DOCTYPE smil SYSTEM \"" + dtd.toUtf8() + "\">",
        "<!DOCTYPE smil SYSTEM \"file://" + dtd.toUtf8() + "\">",
        "<!DOCTYPE smil [<!ATTLIST img alt CDATA \"from the DTD\">]>",
        "<!DOCTYPE smil SYSTEM \"http://192.0.2.1/smil.dtd\">",
    };
    for (const QByteArray& doctype : doctypes) {
        SCOPED_TRACE(doctype.constData());
        SetUp();
        ASSERT_EQ(LoadText(doctype + "<smil><body><par><img src=\"a.jpg\"/></par></body></smil>"), SmilFileResult::Ok);
        // Null and not merely empty: the attribute was never set.
        EXPECT_TRUE(FirstLoadedChild()->GetAttribute(ElementAttribute::Alt).isNull()) << "a DTD default was applied";
    }
}

TEST_F(SmilXmlFileTest, BadFilesGiveTheirResults)
{
    struct Row {
        const char* name;
        QByteArray text;
        SmilFileResult result;
    };
    // Text that is not well-formed XML is NotParsed, which includes an empty file. Well-formed XML
    // without an element in its body is NoContent, whether the body is missing, empty or holds
    // only a comment; a par outside the body does not count.
    const Row rows[] = {
        {"not XML", "this is not a presentation", SmilFileResult::NotParsed},
        {"truncated", "<smil><body><par>", SmilFileResult::NotParsed},
        {"empty file", "", SmilFileResult::NotParsed},
        {"empty document element", "<smil/>", SmilFileResult::NoContent},
        {"empty body", "<smil><head/><body>  </body></smil>", SmilFileResult::NoContent},
        {"body of comments", "<smil><body><!-- nothing --></body></smil>", SmilFileResult::NoContent},
        {"no body", "<smil><head><layout/></head></smil>", SmilFileResult::NoContent},
        {"elements outside head and body", "<smil><par/></smil>", SmilFileResult::NoContent},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        EXPECT_EQ(LoadText(row.text), row.result);
    }
    EXPECT_EQ(CSmilXmlFile(loaded).Load(loadedLayout, QString()), SmilFileResult::MissingArgument);
    // input.smil exists by now from the rows above, so the null layout alone causes the result.
    EXPECT_EQ(CSmilXmlFile(loaded).Load(nullptr, PathOf(QStringLiteral("input.smil"))), SmilFileResult::MissingArgument);
    // A file that cannot be opened is told apart from one that opens but holds no XML.
    EXPECT_EQ(CSmilXmlFile(loaded).Load(loadedLayout, PathOf(QStringLiteral("missing.smil"))), SmilFileResult::FileError);
}

TEST_F(SmilXmlFileTest, AFileThatDoesNotReadChangesNeitherLayoutNorBody)
{
    // A valid head with a size and a region of its own. A reader that filled the layout while it
    // was still reading would leave the 5x6 screen and region r behind when the rest fails.
    const QByteArray head = "<smil><head><layout><root-layout width=\"5\" height=\"6\"/><region id=\"r\"/></layout></head>";
    const struct {
        const char* name;
        QByteArray text;
        SmilFileResult result;
    } rows[] = {
        {"cut short in the body", head + "<body><par><img src=\"a.jpg\"/>", SmilFileResult::NotParsed},
        {"nested too deep", head + "<body>" + QByteArray("<seq>").repeated(256) + QByteArray("</seq>").repeated(256) + "</body></smil>",
         SmilFileResult::NotParsed},
        {"no element in the body", head + "<body/></smil>", SmilFileResult::NoContent},
        {"broken after the body", head + "<body><par/></body></smil><", SmilFileResult::NotParsed},
    };
    // The last row fails only after the closing tag, when head and body have both been read in
    // full; even then nothing may have reached the model. A root-layout that was not touched has a
    // width of 0.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        EXPECT_EQ(LoadText(row.text), row.result);
        EXPECT_EQ(loadedLayout->GetNextRegion(nullptr), nullptr);
        EXPECT_EQ(loadedLayout->GetRootLayout()->GetWidth(), 0);
        EXPECT_EQ(loaded.GetBody()->GetCount(), 0);
    }
}

TEST_F(SmilXmlFileTest, ElementsAreKnownByTheirLocalNamesButNotFromEntities)
{
    // Prefix s is bound to a namespace, on the attribute dur too, so those names count without it.
    // Prefix x is bound to nothing, and "x:img" as a whole is an unknown name, which becomes a
    // par. The entity would add a picture if its markup were taken for the file's own.
    const QByteArray file =
        "<!DOCTYPE s:smil [<!ENTITY media \"<img src='entity.jpg'/>\">]>"
        "<s:smil xmlns:s=\"urn:smil\"><s:body><s:par s:dur=\"5s\">&media;<x:img src=\"a.jpg\"/></s:par></s:body></s:smil>";
    ASSERT_EQ(LoadText(file), SmilFileResult::Ok);
    const CElement* page = loaded.GetNextElement(nullptr);
    EXPECT_EQ(page->GetDuration(), 5000u) << "a prefix bound to a namespace is no part of the name";
    ASSERT_EQ(page->GetChildCount(), 1) << "an entity's elements are not the file's";
    EXPECT_EQ(page->GetChildAt(0)->GetKind(), ElementKind::Par) << "an unbound prefix stays part of the name";
}

TEST_F(SmilXmlFileTest, FailedSavesReportAndKeepTheOldFile)
{
    AddPage();
    EXPECT_EQ(CSmilXmlFile(document).Save(nullptr, PathOf(QStringLiteral("a.smil"))), SmilFileResult::MissingArgument);
    // An empty path has its own result when saving, while Load answers MissingArgument for it.
    EXPECT_EQ(CSmilXmlFile(document).Save(layout, QString()), SmilFileResult::MissingSavePath);
    EXPECT_EQ(CSmilXmlFile(document).Save(layout, PathOf(QStringLiteral("no/such/folder/a.smil"))), SmilFileResult::FileError);

    const QString path = PathOf(QStringLiteral("kept.smil"));
    testsupport::WriteFileBytes(path, "old contents");
    CElement* parent = document.GetNextElement(nullptr);
    // The page is level 1, so the loop brings the nesting to 256, one more than is allowed.
    for (int depth = 2; depth <= 256; ++depth) {
        auto child = document.CreateElement(ElementKind::Seq);
        CElement* raw = child.get();
        document.InsertElement(std::move(child), parent, nullptr);
        parent = raw;
    }
    EXPECT_EQ(CSmilXmlFile(document).Save(layout, path), SmilFileResult::FileError) << "256 levels are too deep";
    QByteArray text = "unchanged";
    // A failed Write must leave the caller's buffer as it was, just as a failed Save leaves the
    // file.
    EXPECT_EQ(CSmilXmlFile(document).Write(layout, text), SmilFileResult::FileError);
    EXPECT_EQ(text, QByteArray("unchanged"));
    EXPECT_EQ(testsupport::ReadFileBytes(path), QByteArray("old contents"));
    // The one file is kept.smil: the saves refused above may have created neither their target nor
    // a temporary file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "a temporary file was left behind";

    // The disk fills up half way through the file.
    document.Reset();
    // The reset dropped the old layout, so the pointer must be fetched again before the next save.
    layout = document.AddLayout();
    // 200 pages with a picture each take well over 4096 bytes, so the save runs into the limit
    // after some of the text is written.
    for (int i = 0; i < 200; ++i)
        AddMedia(AddPage(), ElementKind::Img, QStringLiteral("picture%1.jpg").arg(i));
    SmilFileResult result = SmilFileResult::Ok;
    {
        // Kept in a block of its own, so that the limit object is gone before the checks below
        // read files again.
        const testsupport::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.isActive());
        result = CSmilXmlFile(document).Save(layout, path);
    }
    EXPECT_EQ(result, SmilFileResult::FileError);
    EXPECT_EQ(testsupport::ReadFileBytes(path), QByteArray("old contents")) << "the user's file was damaged";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "a temporary file was left behind";
}

TEST_F(SmilXmlFileTest, SaveReplacesTheFileWithoutWorkingCopies)
{
    const QString path = PathOf(QStringLiteral("message.smil"));
    testsupport::WriteFileBytes(path, "old contents");
    AddMedia(AddPage(), ElementKind::Img, QStringLiteral("a.jpg"));
    // A second name for the old file: a save that wrote into the file itself would change it too.
    QTemporaryDir elsewhere;
    const QString oldName = elsewhere.filePath(QStringLiteral("old.smil"));
    // A hard link: both names lead to the same bytes until one of them is given a new file. It
    // lies in a second folder so that the list of files below sees only what the save left behind.
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(oldName).constData()), 0);
    ASSERT_EQ(CSmilXmlFile(document).Save(layout, path), SmilFileResult::Ok);
    EXPECT_TRUE(testsupport::ReadFileBytes(path).startsWith("<?xml"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("message.smil")});
    EXPECT_EQ(testsupport::ReadFileBytes(oldName), QByteArray("old contents")) << "the file was rewritten in place";
}

TEST_F(SmilXmlFileTest, NestingLimitIsTheSameForWritingAndReading)
{
    CElement* parent = AddPage();
    // The page counts as level 1, so this makes 255 levels, the deepest nesting that is written
    // and read.
    for (int depth = 2; depth <= 255; ++depth) {
        auto child = document.CreateElement(ElementKind::Seq);
        CElement* raw = child.get();
        document.InsertElement(std::move(child), parent, nullptr);
        parent = raw;
    }
    RoundTrip();
    int depth = 0;
    // Follows the first child down; GetChildAt(0) answers null for an element without children,
    // which ends the walk.
    for (const CElement* e = loaded.GetNextElement(nullptr); e; e = e->GetChildAt(0))
        ++depth;
    EXPECT_EQ(depth, 255);

    SetUp();
    // One level more than the file before. The reader refuses it as the writer does, so whatever
    // can be saved can be opened again.
    const QByteArray deeper = "<smil><body>" + QByteArray("<seq>").repeated(256) + QByteArray("</seq>").repeated(256)
        + "</body></smil>";
    EXPECT_EQ(LoadText(deeper), SmilFileResult::NotParsed);
}

TEST_F(SmilXmlFileTest, ReadsAnAuthoringToolsFile)
{
    ASSERT_EQ(LoadFile(testsupport::dataPath(QStringLiteral("smil/authoring-tool-namespaced.smil"))), SmilFileResult::Ok);
    const QString root = loadedLayout->GetRootLayout()->GetID();
    EXPECT_EQ(DumpLayout(*loadedLayout).toStdString(),
              QStringLiteral("root 176x208 id=%1 title=Screen color=ffffff\n"
                             "region id=Image 0 0 1 0.65 fit=2 z=-1\n"
                             "region id=Text 0px 0.65 176px 0.35 fit=3 z=2").arg(root).toStdString());
    // These three elements have no id in the file and get generated ones that differ from run to
    // run, so they are read from the model and put into the expected text. The video has its own,
    // "clip".
    const CElement* page1 = loaded.GetNextElement(nullptr);
    const QString img = page1->GetChildAt(0)->GetAttribute(ElementAttribute::Id);
    const QString text = page1->GetChildAt(1)->GetAttribute(ElementAttribute::Id);
    const QString audio = loaded.GetNextElement(page1)->GetChildAt(0)->GetAttribute(ElementAttribute::Id);
    // The "@" parts show that the regions were bound after loading and not just named; the audio
    // names no region and has none.
    EXPECT_EQ(DumpBody(loaded).toStdString(),
              QStringLiteral("par dur=8000ms\n"
                             "  img alt=Sunset & sea id=%1 region=Image src=sunset.jpg begin=0ms end=8000ms @Image\n"
                             "  text id=%2 region=Text src=Text.txt dur=7500ms begin=500ms @Text\n"
                             "par dur=90000ms\n"
                             "  audio id=%3 src=song.amr begin=2000ms end=80500ms fill=2\n"
                             "  video id=clip region=Image src=clip.3gp dur=100200ms repeat=2 @Image\n"
                             "seq\n"
                             "par").arg(img, text, audio).toStdString());
}

TEST_F(SmilXmlFileTest, ReadsAPhonesLatin1File)
{
    ASSERT_EQ(LoadFile(testsupport::dataPath(QStringLiteral("smil/phone-latin1-no-namespace.smi"))), SmilFileResult::Ok);
    const CElement* page = loaded.GetNextElement(nullptr);
    ASSERT_EQ(page->GetChildCount(), 2);
    const CElement* choice = page->GetChildAt(0);
    ASSERT_EQ(choice->GetKind(), ElementKind::Switch);
    ASSERT_EQ(choice->GetChildCount(), 2);
    // Test attributes are read into the model, although the writer does not put them out.
    EXPECT_EQ(choice->GetChildAt(0)->GetTestAttribute(TestAttribute::SystemComponent), QStringLiteral("http://example.com/hd"));
    // The é comes out right only when the file's bytes are decoded by its own encoding.
    EXPECT_EQ(choice->GetChildAt(1)->GetAttribute(ElementAttribute::Title), QStringLiteral("Café"));
    EXPECT_EQ(page->GetChildAt(1)->GetAttribute(ElementAttribute::Src), QStringLiteral("t1"));
    EXPECT_EQ(page->GetChildAt(1)->GetRegion(), loaded.FindRegion(QStringLiteral("Text")));
    // Blue sits in the highest byte, so 0x800000 is navy.
    EXPECT_EQ(loaded.FindRegion(QStringLiteral("Text"))->GetBackgroundColor(), 0x800000u);
    const CElement* seq = loaded.GetNextElement(page);
    ASSERT_EQ(seq->GetKind(), ElementKind::Seq);
    EXPECT_EQ(seq->GetChildAt(0)->GetChildAt(0)->GetKind(), ElementKind::Audio);
}

TEST_F(SmilXmlFileTest, OtherToolsFilesRoundTripThroughOurWriter)
{
    for (const char* name : {"smil/authoring-tool-namespaced.smil", "smil/phone-latin1-no-namespace.smi"}) {
        SCOPED_TRACE(name);
        SetUp();
        CSmilLayout* first = document.GetNextLayout(nullptr);
        ASSERT_EQ(CSmilXmlFile(document).Load(first, testsupport::dataPath(QString::fromLatin1(name))), SmilFileResult::Ok);
        // DumpBody prints bound regions, and loading binds none by itself. LoadFile does this for
        // `loaded`, so `document` needs it too before the two bodies can be equal.
        document.SetCurrentLayout(first);
        layout = first;
        RoundTrip();
        const QString rootId = first->GetRootLayout()->GetID();
        QString expectedLayout = DumpLayout(*first);
        // Gives the expected text the id that the second root-layout holds, so the comparison does
        // not depend on whether that id was generated or came through the file.
        expectedLayout.replace(QStringLiteral("id=") + rootId, QStringLiteral("id=") + loadedLayout->GetRootLayout()->GetID());
        EXPECT_EQ(DumpLayout(*loadedLayout).toStdString(), expectedLayout.toStdString());
        // Needs no such replacement: ids of par and seq are not in the text, and the ids of media
        // elements must survive the file unchanged.
        EXPECT_EQ(DumpBody(loaded).toStdString(), DumpBody(document).toStdString());
    }
}
