// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Wireshark's MMS dissector as an independent reader of .mms files. It dissects MMS only inside
// WSP, so each file travels as a WSP Push to the WAP port in a pcap made by text2pcap. Failures
// of the tools are reported as test failures.
class TsharkCapture {
public:
    // Files go to `folder`.
    explicit TsharkCapture(QString folder);

    // False when tshark or text2pcap is not installed.
    bool available() const { return !m_tshark.isEmpty() && !m_text2pcap.isEmpty(); }

    // The .mms file at `path` as one WSP Push packet.
    static QByteArray packetOfFile(const QString& path);
    // A pcap of the packets; its path.
    QString capture(const QList<QByteArray>& packets) const;
    // One line per packet, the fields separated by "|", repeated values by ";".
    QStringList fields(const QString& pcap, const QStringList& names) const;
    // What tshark flags as malformed or worse than a note; empty when nothing.
    QByteArray problems(const QString& pcap) const;

private:
    // A profile folder of the capture's own, empty.
    QString configHome() const;

    QString m_folder;
    QString m_tshark;
    QString m_text2pcap;
};
