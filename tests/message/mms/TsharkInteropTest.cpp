// SPDX-License-Identifier: GPL-3.0-or-later
// Wireshark's MMS dissector reads our files as an independent decoder.
#include "message/mms/MMSCodec2.h"

#include "SampleMessage.h"
#include "TsharkCapture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// What tshark shows for text it decodes as ASCII: every byte from 0x80 up becomes U+FFFD.
QString asTsharkShowsIt(const QString& text)
{
    QString shown;
    // The loop walks UTF-8 bytes, not characters, so U+00E9, encoded as C3 A9, yields two U+FFFD.
    // The cast to unsigned is needed where char is signed: there 0xC3 would be negative and pass
    // as below 0x80.
    for (char byte : text.toUtf8())
        shown += static_cast<unsigned char>(byte) < 0x80 ? QString(QChar::fromLatin1(byte)) : QString(QChar(0xFFFD));
    return shown;
}

class TsharkInteropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        if (!m_tshark.available())
            GTEST_SKIP() << "tshark is not installed";
    }

    // The checks here are EXPECT because ASSERT needs a function that returns void, so after a
    // failed write the packet is still built from whatever lies at the path.
    QByteArray packetOf(const CMMSHeader& header, const CMultipartContainer& container, const char* name)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        CMMSCodec2 codec;
        EXPECT_EQ(codec.WriteFile(path, header, container), CodecResult::Success);
        return TsharkCapture::packetOfFile(path);
    }

    QTemporaryDir m_dir;
    // Must stay declared after m_dir, whose path its initialiser reads.
    TsharkCapture m_tshark{m_dir.path()};
};

TEST_F(TsharkInteropTest, WrittenMessagesDecodeTheSame)
{
    const CMMSHeader international = mmstest::sampleHeader();
    CMultipartContainer parts;
    mmstest::addSampleParts(parts);

    // The second message takes the optional fields away: no copies, no sender and a single part.
    CMMSHeader plain = mmstest::sampleHeader();
    plain.SetSubject(u"Hello again"_qs);
    plain.SetTransactionId("1734567890");
    plain.ClearCc();
    plain.ClearBcc();
    plain.SetFrom(QString());
    CMultipartContainer smilOnly;
    smilOnly.Add(mmstest::makePart(125, "Msg1.smil", "<smil/>"));

    // The order of the packets decides the order of the output lines: lines[0] is the full
    // message, lines[1] the reduced one.
    const QString pcap = m_tshark.capture({packetOf(international, parts, "a.mms"), packetOf(plain, smilOnly, "b.mms")});
    // The positions in this list are the indexes used below: 2 is the transaction id, 3 the
    // sender, 7 the subject, 10 the content types.
    const QStringList names{u"mmse.message_type"_qs, u"mmse.mms_version"_qs, u"mmse.transaction_id"_qs,
        u"mmse.from"_qs, u"mmse.to"_qs, u"mmse.cc"_qs, u"mmse.bcc"_qs, u"mmse.subject"_qs, u"wsp.parameter.start"_qs,
        u"wsp.parameter.upart.type"_qs, u"wsp.header.content_type"_qs, u"wsp.parameter.name"_qs,
        u"wsp.header.content_location"_qs, u"wsp.header.content_id"_qs};
    const QStringList lines = m_tshark.fields(pcap, names);
    ASSERT_EQ(lines.size(), 2);

    // split keeps empty fields, so a header that is absent still takes its column and the size
    // check holds.
    const QStringList first = lines[0].split(u'|');
    ASSERT_EQ(first.size(), names.size()) << lines[0].toStdString();
    // Repeated values stand in message order. Five parts give five names but four content
    // locations: the SMIL part is found by its content id instead, which the start parameter
    // names.
    const QStringList expectedFirst{u"0x80"_qs, u"1.2"_qs, u"T1234"_qs, u"+123/TYPE=PLMN"_qs,
        u"+4930123/TYPE=PLMN;anna@example.org"_qs, u"+4930999/TYPE=PLMN"_qs, u"boss@example.org"_qs,
        asTsharkShowsIt(international.GetSubject()), u"<Msg1.smil>"_qs, u"application/smil"_qs,
        u"application/vnd.wap.mms-message;application/vnd.wap.multipart.related;application/smil;text/plain;"
        "image/jpeg;audio/x-wav;video/3gpp"_qs,
        u"Msg1.smil;Text1.txt;Photo.jpg;beep.wav;clip.3gp"_qs, u"Text1.txt;Photo.jpg;beep.wav;clip.3gp"_qs,
        u"\"Msg1.smil\""_qs};
    for (qsizetype i = 0; i < names.size(); ++i)
        EXPECT_EQ(first[i], expectedFirst[i]) << names[i].toStdString();

    const QStringList second = lines[1].split(u'|');
    ASSERT_EQ(second.size(), names.size()) << lines[1].toStdString();
    EXPECT_EQ(second[2], u"1734567890"_qs);
    EXPECT_EQ(second[3], u"<insert address>"_qs) << "no From: the insert-address token";
    EXPECT_EQ(second[7], u"Hello again"_qs);
    EXPECT_EQ(second[10], u"application/vnd.wap.mms-message;application/vnd.wap.multipart.related;application/smil"_qs);

    // Fields can come out right from a packet that is still flagged as malformed, hence the
    // separate look.
    const QByteArray problems = m_tshark.problems(pcap);
    EXPECT_TRUE(problems.isEmpty()) << "tshark found problems:\n" << problems.constData();
}

} // namespace
