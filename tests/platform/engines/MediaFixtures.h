// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Media fixtures made with the ffmpeg command, and ffprobe as the judge of our outputs.

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace mediafixtures {

// Runs `ffmpeg -y <args>` quietly; true when it succeeded.
bool ffmpeg(const QStringList& args);

// A clip of test picture and tone: `seconds` long, `size` such as "320x240", written to `path`
// with the codec arguments given (the container follows the extension).
bool makeClip(const QString& path, int seconds, const QString& size, const QStringList& codecArgs);

// A tone of `seconds` at `rate` Hz, mono, written to `path`.
bool makeTone(const QString& path, int seconds, int rate, const QStringList& codecArgs = {});

// ffprobe's view of a file: {"format": {...}, "streams": [...]}; empty when it cannot read it.
QJsonObject probe(const QString& path);

// The first stream of `type` ("video" or "audio") in a probe result; empty when none.
QJsonObject stream(const QJsonObject& probed, const QString& type);

// Duration in ms from the format section of a probe result.
double durationMs(const QJsonObject& probed);

} // namespace mediafixtures
