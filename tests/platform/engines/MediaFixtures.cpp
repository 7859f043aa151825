// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/platform/engines/MediaFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

namespace mediafixtures {

namespace {

// Generous: ffmpeg competes with other builds on a shared machine.
constexpr int kToolTimeoutMs = 60000;

// Blocks until the program ends and returns what it wrote to standard output. `*ok` is written on
// every call, so it must not be null; it is true only for a normal exit with code 0 within the
// timeout. A program that cannot be started also gives false, because the wait fails. Output may
// come back even then, so look at `*ok` before using it.
QByteArray run(const QString& program, const QStringList& args, bool* ok)
{
    QProcess process;
    process.start(program, args);
    *ok = process.waitForFinished(kToolTimeoutMs) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    return process.readAllStandardOutput();
}

} // namespace

bool ffmpeg(const QStringList& args)
{
    bool ok = false;
    // `-y` lets a test write over an existing file without ffmpeg asking first.
    run(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                                              QStringLiteral("error"), QStringLiteral("-y")} + args, &ok);
    return ok;
}

bool makeClip(const QString& path, int seconds, const QString& size, const QStringList& codecArgs)
{
    const QString length = QString::number(seconds);
    // Two generated inputs of equal length, picture first and tone second. The codec arguments
    // stand after both inputs and before the path, so ffmpeg applies them to the output. With 2
    // and "320x240" the first source reads testsrc=size=320x240:rate=25:duration=2.
    return ffmpeg(QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("testsrc=size=%1:rate=25:duration=%2").arg(size, length),
                              QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(length)}
                  + codecArgs + QStringList{path});
}

bool makeTone(const QString& path, int seconds, int rate, const QStringList& codecArgs)
{
    return ffmpeg(QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("sine=frequency=440:sample_rate=%1:duration=%2")
                                  .arg(QString::number(rate), QString::number(seconds)),
                              QStringLiteral("-ac"), QStringLiteral("1")}
                  + codecArgs + QStringList{path});
}

QJsonObject probe(const QString& path)
{
    bool ok = false;
    const QByteArray json = run(QStringLiteral("ffprobe"),
                                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_format"),
                                 QStringLiteral("-show_streams"), QStringLiteral("-of"), QStringLiteral("json"), path},
                                &ok);
    // A failed probe becomes an empty object, from which stream() yields an empty object and
    // durationMs() yields 0.
    return ok ? QJsonDocument::fromJson(json).object() : QJsonObject();
}

QJsonObject stream(const QJsonObject& probed, const QString& type)
{
    // A missing "streams" entry reads as an empty array, so the loop is skipped.
    for (const QJsonValue& value : probed.value(QStringLiteral("streams")).toArray()) {
        if (value.toObject().value(QStringLiteral("codec_type")).toString() == type)
            return value.toObject();
    }
    return {};
}

double durationMs(const QJsonObject& probed)
{
    // ffprobe writes the duration as a string of seconds, so it must be read as text before the
    // conversion: "2.000000" gives 2000. A missing entry gives 0.
    return probed.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble()
        * 1000.0;
}

} // namespace mediafixtures
