// SPDX-License-Identifier: GPL-3.0-or-later
// Messages as phones and servers write them, built by hand from the encapsulation rules.
#include "message/mms/MMSCodec2.h"

#include "SampleMessage.h"

#include "message/mms/ContentTypes.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Builds encoded messages byte by byte and checks what CMMSCodec2 reads from them. A Pdu collects
// header fields and body parts in the order they are written; the test then passes its bytes to
// ReadData and compares the codec's header and container with the values that were encoded. The
// length bytes are worked out by hand, so a change to a field's content means changing the length
// in front of it, and for a body part's headers the enclosing header length as well.
class Pdu {
public:
    // A braced list cannot stand to the right of <<, so callers name the std::initializer_list
    // type. Its unsigned char elements allow values from 0x80 up, which would be a narrowing error
    // with a signed char.
    Pdu& operator<<(std::initializer_list<unsigned char> list)
    {
        for (unsigned char b : list)
            m_data.append(static_cast<char>(b));
        return *this;
    }
    // A text with its NUL.
    Pdu& operator<<(const char* text)
    {
        // The + 1 takes in the terminating NUL. Body data and other bytes that must go without one
        // are written as character lists instead.
        m_data.append(text, static_cast<qsizetype>(qstrlen(text)) + 1);
        return *this;
    }
    const QByteArray& data() const { return m_data; }

private:
    QByteArray m_data;
};

// Returns a reference into the codec's container, so the codec must outlive it. When the part is
// missing, the test fails at the EXPECT and goes on with an empty static part instead of a null
// pointer.
const CMultipartFile& partAt(const CMMSCodec2& codec, int wanted)
{
    int index = wanted;
    const CMultipartFile* part = const_cast<CMMSCodec2&>(codec).GetContainer().GetNext(index);
    EXPECT_NE(part, nullptr);
    static const CMultipartFile none;
    return part ? *part : none;
}

// Sends one field after another through the reader, which must use the lengths to find the next
// field. The Status-Text shows why: its five bytes contain 0x84, and a reader that searched for
// that value would start the content type there. In the first body part, 0x29 = 41 header bytes
// are 1 + 25 for the type with its length, 7 for the Content-ID and 8 for the Content-Location.
TEST(ForeignFilesTest, RetrieveConfWithEveryKindOfField)
{
    Pdu pdu;
    pdu << std::initializer_list<unsigned char>{0x8C, 0x84} // m-retrieve-conf
        << std::initializer_list<unsigned char>{0x8D, 0x93} // version 1.3
        << std::initializer_list<unsigned char>{0x85, 0x04, 0x5F, 0x5E, 0x10, 0x00} // Date
        << std::initializer_list<unsigned char>{0x98} << "tx1"
        << std::initializer_list<unsigned char>{0x8B} << "mid"
        << std::initializer_list<unsigned char>{0x89, 0x0F, 0x80} << "+49/TYPE=PLMN"
        << std::initializer_list<unsigned char>{0x97} << "+1/TYPE=PLMN"
        << std::initializer_list<unsigned char>{0x82} << "c@d.e"
        << std::initializer_list<unsigned char>{0x96, 0x06, 0x84, 'K', 0xF6, 'l', 'n', 0x00} // ISO-8859-1
        << std::initializer_list<unsigned char>{0x8A, 0x82, 0x8F, 0x82, 0x86, 0x81, 0x90, 0x80, 0x94, 0x81}
        << std::initializer_list<unsigned char>{0x88, 0x05, 0x81, 0x03, 0x01, 0x51, 0x80} // Expiry in 1 day
        << std::initializer_list<unsigned char>{0x87, 0x06, 0x80, 0x04, 0x5F, 0x5E, 0x10, 0x00} // Delivery-Time
        << std::initializer_list<unsigned char>{0x8E, 0x02, 0x01, 0x00} // Message-Size 256
        << std::initializer_list<unsigned char>{0x83} << "http://x/y"
        << std::initializer_list<unsigned char>{0x99, 0x80, 0x9A} << "ok" // Retrieve-Status and -Text
        << std::initializer_list<unsigned char>{0xA0, 0x04, 0x81, '+', '2', 0x00} // Previously-Sent-By
        << std::initializer_list<unsigned char>{0xA1, 0x03, 0x81, 0x01, 0x05} // Previously-Sent-Date
        << std::initializer_list<unsigned char>{0x9F, 0x02, 0x01, 0x00, 0xA8, 0x85, 0xAD, 0x83, 0xB4, 0x80}
        // Status-Text in UTF-8 whose bytes include 0x84, the Content-Type code.
        << std::initializer_list<unsigned char>{0xB6, 0x05, 0xEA, 0x7F, 0xC4, 0x84, 0x00}
        << std::initializer_list<unsigned char>{0xB7} << "app" // Applic-ID
        << "X-Note" << "hi" // an application header
        << std::initializer_list<unsigned char>{0x84, 0xA3} // multipart/mixed
        << std::initializer_list<unsigned char>{0x02}
        // First body part: type as text with an untyped charset, Content-ID before Content-Location.
        << std::initializer_list<unsigned char>{0x29, 0x02, 0x19} << "text/plain" << "charset" << "utf-8"
        << std::initializer_list<unsigned char>{0xC0, '"'} << "<t1>"
        << std::initializer_list<unsigned char>{0x8E} << "t1.txt"
        << std::initializer_list<unsigned char>{'h', 'i'}
        // Second body part: type as text with the newer Name parameter, and a Content-Disposition to skip.
        << std::initializer_list<unsigned char>{0x18, 0x02, 0x14} << "image/jpeg"
        << std::initializer_list<unsigned char>{0x97} << "pic.jpg"
        << std::initializer_list<unsigned char>{0xAE, 0x01, 0x81}
        << std::initializer_list<unsigned char>{0xFF, 0xD8};

    CMMSCodec2 codec;
    ASSERT_EQ(codec.ReadData(pdu.data()), CodecResult::Success);
    const CMMSHeader& header = codec.GetHeader();
    EXPECT_EQ(header.GetMessageType(), 0x84);
    EXPECT_EQ(header.GetMmsVersion(), 0x93);
    EXPECT_EQ(header.GetDate(), 0x5F5E1000u);
    EXPECT_EQ(header.GetTransactionId(), QByteArray("tx1"));
    EXPECT_EQ(header.GetMessageId(), QByteArray("mid"));
    EXPECT_EQ(header.GetFrom(), u"+49"_qs);
    int index = 0;
    EXPECT_EQ(header.GetNextTo(index), u"+1"_qs);
    index = 0;
    EXPECT_EQ(header.GetNextCc(index), u"c@d.e"_qs);
    EXPECT_EQ(header.GetSubject(), u"K\u00f6ln"_qs);
    EXPECT_EQ(header.GetMessageClassToken(), 0x82);
    EXPECT_EQ(header.GetPriority(), 0x82);
    EXPECT_EQ(header.GetDeliveryReport(), 0x81);
    EXPECT_EQ(header.GetReadReport(), 0x80);
    EXPECT_EQ(header.GetSenderVisibility(), 0x81);
    EXPECT_EQ(header.GetExpiryKind(), CMMSHeader::kTimeRelative);
    // 0x81 marks a relative time, and the three bytes 0x01 0x51 0x80 make 65536 + 20864 = 86400
    // seconds.
    EXPECT_EQ(header.GetExpiry(), 86400u);
    EXPECT_EQ(header.GetDeliveryTimeKind(), CMMSHeader::kTimeAbsolute);
    EXPECT_EQ(header.GetDeliveryTime(), 0x5F5E1000u);
    EXPECT_EQ(header.GetMessageSize(), 256u);
    EXPECT_EQ(header.GetContentLocation(), QByteArray("http://x/y"));
    EXPECT_EQ(header.GetContentType(), 0xA3);

    ASSERT_EQ(codec.GetContainer().GetCount(), 2);
    const CMultipartFile& text = partAt(codec, 0);
    EXPECT_EQ(text.GetContentTypeCode(), kContentTypeTextPlain);
    // Charsets are reported as Windows code page numbers: the text utf-8 becomes 65001.
    EXPECT_EQ(text.GetCharset(), 65001u);
    EXPECT_EQ(text.GetName(), QByteArray("t1.txt"));
    // The leading quote and the angle brackets are removed.
    EXPECT_EQ(text.GetContentId(), QByteArray("t1"));
    EXPECT_EQ(text.GetData(), QByteArray("hi"));
    const CMultipartFile& picture = partAt(codec, 1);
    EXPECT_EQ(picture.GetContentTypeCode(), kContentTypeImageJpeg);
    EXPECT_EQ(picture.GetName(), QByteArray("pic.jpg"));
    EXPECT_EQ(picture.GetData().size(), 2);
}

// Charsets arrive here as IANA numbers, the small ones with the top bit set: 0x83 is 3 for
// US-ASCII, 0x84 is 4 for ISO-8859-1 and 0xEA is 106 for UTF-8. UTF-16 is 1015 = 0x03F7, which
// takes two bytes and its own length 0x02. The content type value is 0x46 = 70 bytes long, past
// the 30 that a single length byte may state, so 0x1F comes first.
TEST(ForeignFilesTest, SendReqWithTextContentTypesAndCharsets)
{
    Pdu pdu;
    pdu << std::initializer_list<unsigned char>{0x8C, 0x80, 0x98} << "1"
        << std::initializer_list<unsigned char>{0x8D, 0x90} // version 1.0
        << std::initializer_list<unsigned char>{0x89, 0x06, 0x80, 0x04, 0x83, '+', '7', 0x00} // US-ASCII From
        // UTF-16 with a big-endian byte-order mark.
        << std::initializer_list<unsigned char>{0x96, 0x0B, 0x02, 0x03, 0xF7, 0xFE, 0xFF, 0x00, 'H', 0x00, 'i', 0x00,
               0x00}
        << std::initializer_list<unsigned char>{0x97, 0x0A, 0xEA, 'Z', 'o', 0xC3, 0xAB, '@', 'x', '.', 'y', 0x00}
        << std::initializer_list<unsigned char>{0x81, 0x07, 0x84, 0xE9, '@', 'f', '.', 'g', 0x00}
        // Content-Type as text; Type before the newer Start parameter, as untyped and typed ones.
        << std::initializer_list<unsigned char>{0x84, 0x1F, 0x46} << "application/vnd.wap.multipart.related"
        << "type" << "application/smil" << std::initializer_list<unsigned char>{0x99} << "<s.smil>"
        << std::initializer_list<unsigned char>{0x02}
        // SMIL with its Content-ID as a textual header.
        << std::initializer_list<unsigned char>{0x28, 0x07, 0x13} << "application/smil"
        << std::initializer_list<unsigned char>{0x81, 0xEA} << "Content-ID" << "<s.smil>"
        << std::initializer_list<unsigned char>{'<', 's', 'm', 'i', 'l', '/', '>'}
        // Latin-1 text.
        << std::initializer_list<unsigned char>{0x0B, 0x01, 0x03, 0x83, 0x81, 0x84, 0x8E} << "l.txt"
        << std::initializer_list<unsigned char>{0xE9};

    CMMSCodec2 codec;
    ASSERT_EQ(codec.ReadData(pdu.data()), CodecResult::Success);
    const CMMSHeader& header = codec.GetHeader();
    EXPECT_EQ(header.GetMmsVersion(), 0x90);
    EXPECT_EQ(header.GetFrom(), u"+7"_qs);
    EXPECT_EQ(header.GetSubject(), u"Hi"_qs);
    int index = 0;
    EXPECT_EQ(header.GetNextTo(index), u"Zo\u00eb@x.y"_qs);
    index = 0;
    EXPECT_EQ(header.GetNextBcc(index), u"\u00e9@f.g"_qs);
    // The type was sent as text, yet reads as 0xB3, the one-byte form of its number 0x33 with the
    // top bit set.
    EXPECT_EQ(header.GetContentType(), 0xB3);
    // The start parameter keeps its angle brackets, while the part's own Content-ID below loses
    // them, so the two cannot be compared directly.
    EXPECT_EQ(header.GetRelatedStart(), QByteArray("<s.smil>"));
    EXPECT_EQ(header.GetRelatedType(), QByteArray("application/smil"));

    ASSERT_EQ(codec.GetContainer().GetCount(), 2);
    const CMultipartFile& smil = partAt(codec, 0);
    EXPECT_EQ(smil.GetContentTypeCode(), kContentTypeSmil);
    EXPECT_EQ(smil.GetContentId(), QByteArray("s.smil"));
    // The part has neither a Name parameter nor a Content-Location, and its Content-ID must not be
    // taken as the name.
    EXPECT_TRUE(smil.GetName().isEmpty());
    EXPECT_EQ(smil.GetData(), QByteArray("<smil/>"));
    const CMultipartFile& latin = partAt(codec, 1);
    EXPECT_EQ(latin.GetContentTypeCode(), kContentTypeTextPlain);
    EXPECT_EQ(latin.GetCharset(), 28591u);
    EXPECT_EQ(latin.GetName(), QByteArray("l.txt"));
}

// In little-endian order a zero byte comes right after 0xE9, so the subject cannot be cut at the
// first zero. After the byte-order mark five bytes remain: two characters of two bytes and a
// single closing zero, which must not become a character.
TEST(ForeignFilesTest, LittleEndianUtf16SubjectAndTextFrom)
{
    Pdu pdu;
    pdu << std::initializer_list<unsigned char>{0x8C, 0x80}
        << std::initializer_list<unsigned char>{0x96, 0x0A, 0x02, 0x03, 0xF7, 0xFF, 0xFE, 0xE9, 0x00, 0x21, 0x00, 0x00}
        // From as a text string without charset: read as UTF-8.
        << std::initializer_list<unsigned char>{0x89, 0x06, 0x80, 'J', 0xC3, 0xB6, '@', 0x00}
        << std::initializer_list<unsigned char>{0x84, 0xA3, 0x00};
    CMMSCodec2 codec;
    ASSERT_EQ(codec.ReadData(pdu.data()), CodecResult::Success);
    EXPECT_EQ(codec.GetHeader().GetSubject(), u"\u00e9!"_qs);
    EXPECT_EQ(codec.GetHeader().GetFrom(), u"J\u00f6@"_qs);
    EXPECT_EQ(codec.GetContainer().GetCount(), 0);
}

// Values with a missing or unusual form must not stop the reading. The insert-address token
// carries no address, so From stays empty; the Expiry has a length of 1, which leaves room for the
// relative token but for no time, so its kind stays 0.
TEST(ForeignFilesTest, InsertAddressAndShortTimeValues)
{
    Pdu pdu;
    pdu << std::initializer_list<unsigned char>{0x8C, 0x80, 0x89, 0x01, 0x81} // insert-address
        << std::initializer_list<unsigned char>{0x88, 0x01, 0x81} // Expiry too short to hold a time
        << std::initializer_list<unsigned char>{0x8A} << "Personal" // class as text
        << std::initializer_list<unsigned char>{0x84, 0xA3, 0x00};
    CMMSCodec2 codec;
    ASSERT_EQ(codec.ReadData(pdu.data()), CodecResult::Success);
    EXPECT_TRUE(codec.GetHeader().GetFrom().isEmpty());
    EXPECT_EQ(codec.GetHeader().GetExpiryKind(), 0);
    EXPECT_EQ(codec.GetHeader().GetMessageClassToken(), 0);
    EXPECT_EQ(codec.GetHeader().GetMessageClassText(), QByteArray("Personal"));
}

// The three parameters before the name have different shapes: a single byte for Q, a length with
// two bytes for Size and a NUL-ended text for Comment. The reader must step over each by its
// shape, or it would miss the name that follows.
TEST(ForeignFilesTest, UnknownContentTypeParametersAreSteppedOver)
{
    Pdu pdu;
    pdu << std::initializer_list<unsigned char>{0x8C, 0x80, 0x84, 0xA3, 0x01, 0x12, 0x01}
        << std::initializer_list<unsigned char>{0x11, 0x9E} // image/jpeg with parameters
        << std::initializer_list<unsigned char>{0x80, 0x0A} // Q
        << std::initializer_list<unsigned char>{0x96, 0x02, 0x01, 0x00} // Size
        << std::initializer_list<unsigned char>{0x8C} << "c" // Comment
        << std::initializer_list<unsigned char>{0x85} << "n.jpg"
        << std::initializer_list<unsigned char>{'x'};
    CMMSCodec2 codec;
    ASSERT_EQ(codec.ReadData(pdu.data()), CodecResult::Success);
    ASSERT_EQ(codec.GetContainer().GetCount(), 1);
    EXPECT_EQ(partAt(codec, 0).GetContentTypeCode(), kContentTypeImageJpeg);
    EXPECT_EQ(partAt(codec, 0).GetName(), QByteArray("n.jpg"));
}

// Both name tokens must accept an encoded string. The lengths nest: 0x0B = 11 is the charset byte
// plus ten bytes of text with its NUL, 0x0E = 14 adds the type, the token and that length, and
// 0x0F = 15 adds the 0x0E itself.
TEST(ForeignFilesTest, NameParameterAsEncodedString)
{
    const struct {
        const char* name;
        unsigned char token;
    } rows[] = {{"name", 0x85}, {"newer name", 0x97}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Pdu pdu;
        // A UTF-8 name with a charset and no Content-Location.
        pdu << std::initializer_list<unsigned char>{0x8C, 0x80, 0x84, 0xA3, 0x01, 0x0F, 0x01}
            << std::initializer_list<unsigned char>{0x0E, 0x9E, row.token, 0x0B, 0xEA} << "\xC3\xA9t\xC3\xA9.jpg"
            << std::initializer_list<unsigned char>{'x'};
        CMMSCodec2 codec;
        ASSERT_EQ(codec.ReadData(pdu.data()), CodecResult::Success);
        ASSERT_EQ(codec.GetContainer().GetCount(), 1);
        EXPECT_EQ(partAt(codec, 0).GetContentTypeCode(), kContentTypeImageJpeg);
        // The length and the charset byte are gone; the name stays in UTF-8.
        EXPECT_EQ(partAt(codec, 0).GetName(), QByteArray("\xC3\xA9t\xC3\xA9.jpg"));
        EXPECT_EQ(partAt(codec, 0).GetData(), QByteArray("x"));
    }
}

} // namespace
