// SPDX-License-Identifier: GPL-3.0-or-later
#include "TsharkCapture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Connectionless WSP: transaction 1, Push, one header byte: application/vnd.wap.mms-message.
const QByteArray kWspPushHeader = QByteArray::fromHex("010601be");

// text2pcap's input: offset and hex bytes, 16 to a line; an offset of 0 starts a packet.
QByteArray hexDump(const QByteArray& packet)
{
    // A packet of 20 bytes gives two lines, 000000 with 16 bytes and 000010 with the other 4. The
    // offset is hexadecimal and starts at 0 for each packet, which separates the packets once the
    // dumps are joined.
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
    // Added to a copy of the system environment, so PATH and the other variables still reach the
    // program.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // These checks record a failure but do not stop, so the caller still gets whatever output
    // there is.
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString() << " did not finish";
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().constData();
    return process.readAllStandardOutput();
}

} // namespace

// A program that is not on the PATH leaves its member empty.
TsharkCapture::TsharkCapture(QString folder)
    : m_folder(std::move(folder))
    , m_tshark(QStandardPaths::findExecutable(QStringLiteral("tshark")))
    , m_text2pcap(QStandardPaths::findExecutable(QStringLiteral("text2pcap")))
{
}

// Puts the push header before the message so that the packet is decoded as one that arrived over
// WSP.
QByteArray TsharkCapture::packetOfFile(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return kWspPushHeader + file.readAll();
}

// Both file names are fixed, so another capture in the same folder replaces the one before; read
// its results first.
QString TsharkCapture::capture(const QList<QByteArray>& packets) const
{
    QByteArray dump;
    for (const QByteArray& packet : packets)
        dump += hexDump(packet);
    const QString dumpPath = QDir(m_folder).filePath(QStringLiteral("packets.txt"));
    QFile file(dumpPath);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(dump);
    // Closing flushes the dump to disk before text2pcap opens it.
    file.close();
    const QString pcap = QDir(m_folder).filePath(QStringLiteral("packets.pcap"));
    // The -u option wraps each packet in a made-up UDP header with these source and destination
    // ports. Port 2948 is registered for WAP push and leads tshark to the right decoder.
    run(m_text2pcap, {QStringLiteral("-q"), QStringLiteral("-u"), QStringLiteral("1234,2948"), dumpPath, pcap}, configHome());
    return pcap;
}

// Gives one line per packet, with | between fields and ; between repeated values of one field, for
// example a;b|c. Empty lines are dropped, so a packet without a value for a single requested field
// has no entry in the list.
QStringList TsharkCapture::fields(const QString& pcap, const QStringList& names) const
{
    QStringList arguments{QStringLiteral("-r"), pcap, QStringLiteral("-T"), QStringLiteral("fields"),
        QStringLiteral("-E"), QStringLiteral("occurrence=a"), QStringLiteral("-E"), QStringLiteral("aggregator=;"),
        QStringLiteral("-E"), QStringLiteral("separator=|")};
    for (const QString& name : names)
        arguments << QStringLiteral("-e") << name;
    return QString::fromUtf8(run(m_tshark, arguments, configHome())).split(u'\n', Qt::SkipEmptyParts);
}

// The filter lets through only malformed packets and those with a warning or worse, so an empty
// result means tshark had nothing to report.
QByteArray TsharkCapture::problems(const QString& pcap) const
{
    return run(m_tshark, {QStringLiteral("-r"), pcap, QStringLiteral("-Y"),
                          QStringLiteral("_ws.malformed || _ws.expert.severity >= warning")},
               configHome())
        .trimmed();
}

QString TsharkCapture::configHome() const
{
    return QDir(m_folder).filePath(QStringLiteral("tshark-config"));
}
