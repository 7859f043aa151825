// SPDX-License-Identifier: GPL-3.0-or-later
// Wireshark's MMS dissector reads our files as an independent decoder. It dissects MMS only
// inside WSP, so each file travels as a WSP Push to the WAP port in a pcap made by text2pcap.
#include "message/mms/MMSCodec2.h"

#include "SampleMessage.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Connectionless WSP: transaction 1, Push, one header byte: application/vnd.wap.mms-message.
const QByteArray kWspPushHeader = mmstest::bytes({0x01, 0x06, 0x01, 0xBE});

// text2pcap's input: offset and hex bytes, 16 to a line; an offset of 0 starts a packet.
QByteArray hexDump(const QByteArray& packet)
{
    QByteArray dump;
    for (qsizetype offset = 0; offset < packet.size(); offset += 16) {
        dump += QByteArray::number(offset, 16).rightJustified(6, '0') + ' ';
        dump += packet.mid(offset, 16).toHex(' ') + '\n';
    }
    return dump;
}

// `configHome` becomes the program's XDG_CONFIG_HOME, so that the user's own Wireshark profile
// (disabled protocols, other decoding rules) cannot change what it shows.
QByteArray run(const QString& program, const QStringList& arguments, const QString& configHome)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_CONFIG_HOME"_qs, configHome);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString() << " did not finish";
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().constData();
    return process.readAllStandardOutput();
}

// What tshark shows for text it decodes as ASCII: every byte from 0x80 up becomes U+FFFD.
QString asTsharkShowsIt(const QString& text)
{
    QString shown;
    for (char byte : text.toUtf8())
        shown += static_cast<unsigned char>(byte) < 0x80 ? QString(QChar::fromLatin1(byte)) : QString(QChar(0xFFFD));
    return shown;
}

class TsharkInteropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_tshark = QStandardPaths::findExecutable(u"tshark"_qs);
        m_text2pcap = QStandardPaths::findExecutable(u"text2pcap"_qs);
        if (m_tshark.isEmpty() || m_text2pcap.isEmpty())
            GTEST_SKIP() << "tshark is not installed";
        ASSERT_TRUE(m_dir.isValid());
    }

    QByteArray packetOf(const CMMSHeader& header, const CMultipartContainer& container, const char* name)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        CMMSCodec2 codec;
        EXPECT_EQ(codec.WriteFile(path, header, container), CodecResult::Success);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return kWspPushHeader + file.readAll();
    }

    QString capture(const QList<QByteArray>& packets)
    {
        QByteArray dump;
        for (const QByteArray& packet : packets)
            dump += hexDump(packet);
        const QString dumpPath = m_dir.filePath(u"packets.txt"_qs);
        QFile file(dumpPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(dump);
        file.close();
        const QString pcap = m_dir.filePath(u"packets.pcap"_qs);
        run(m_text2pcap, {u"-q"_qs, u"-u"_qs, u"1234,2948"_qs, dumpPath, pcap}, configHome());
        return pcap;
    }

    QStringList fields(const QString& pcap, const QStringList& names)
    {
        QStringList arguments{u"-r"_qs, pcap, u"-T"_qs, u"fields"_qs, u"-E"_qs, u"occurrence=a"_qs, u"-E"_qs,
            u"aggregator=;"_qs, u"-E"_qs, u"separator=|"_qs};
        for (const QString& name : names)
            arguments << u"-e"_qs << name;
        return QString::fromUtf8(run(m_tshark, arguments, configHome())).split(u'\n', Qt::SkipEmptyParts);
    }

    QString configHome() const { return m_dir.filePath(u"config"_qs); }

    QString m_tshark;
    QString m_text2pcap;
    QTemporaryDir m_dir;
};

TEST_F(TsharkInteropTest, WrittenMessagesDecodeTheSame)
{
    const CMMSHeader international = mmstest::sampleHeader();
    CMultipartContainer parts;
    mmstest::addSampleParts(parts);

    CMMSHeader plain = mmstest::sampleHeader();
    plain.SetSubject(u"Hello again"_qs);
    plain.SetTransactionId("1734567890");
    plain.ClearCc();
    plain.ClearBcc();
    plain.SetFrom(QString());
    CMultipartContainer smilOnly;
    smilOnly.Add(mmstest::makePart(125, "Msg1.smil", "<smil/>"));

    const QString pcap = capture({packetOf(international, parts, "a.mms"), packetOf(plain, smilOnly, "b.mms")});
    const QStringList names{u"mmse.message_type"_qs, u"mmse.mms_version"_qs, u"mmse.transaction_id"_qs,
        u"mmse.from"_qs, u"mmse.to"_qs, u"mmse.cc"_qs, u"mmse.bcc"_qs, u"mmse.subject"_qs, u"wsp.parameter.start"_qs,
        u"wsp.parameter.upart.type"_qs, u"wsp.header.content_type"_qs, u"wsp.parameter.name"_qs,
        u"wsp.header.content_location"_qs, u"wsp.header.content_id"_qs};
    const QStringList lines = fields(pcap, names);
    ASSERT_EQ(lines.size(), 2);

    const QStringList first = lines[0].split(u'|');
    ASSERT_EQ(first.size(), names.size()) << lines[0].toStdString();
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

    const QByteArray problems = run(m_tshark, {u"-r"_qs, pcap, u"-Y"_qs,
        u"_ws.malformed || _ws.expert.severity >= warning"_qs}, configHome());
    EXPECT_TRUE(problems.trimmed().isEmpty()) << "tshark found problems:\n" << problems.constData();
}

} // namespace
