// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/media/FileErrorCause.h"

#include <QString>

#include <cstdint>
#include <optional>

class CElement;
struct PageEditState;

// What fitting a page's media needs from outside: the media converter and the user.
class MediaFitting {
public:
    struct Outcome {
        int result = 0;   // a MediaConvertResult or an engine code
        QString path;     // the converted file (result 0), the input (10), else empty
        std::uint32_t durationMs = 0;
    };

    virtual ~MediaFitting() = default;
    // Whether a converter with an engine is there at all.
    virtual bool hasConverter() = 0;
    // CMediaConverter::Convert within `budget` bytes; every result but 0 and 10 has been shown.
    virtual Outcome convert(const QString& path, std::uint32_t budget) = 0;
    // The duration of a sound that the converter does not read (MIDI and the like), in ms.
    virtual std::uint32_t measureDuration(const QString& path) = 0;
    // Message 61336 for `fileName`.
    virtual void showTooLarge(const QString& fileName) = 0;
    virtual void showNoConverter() = 0;
    virtual void showFileError(FileErrorCause cause, const QString& path) = 0;

protected:
    MediaFitting() = default;
    MediaFitting(const MediaFitting&) = default;
    MediaFitting& operator=(const MediaFitting&) = default;
};

// Makes the new media of a page fit the message: each is converted or compared with the bytes
// the message has left, and copied into the temporary folder, the medium the user changed last
// taking what the other leaves. UI thread only.
class PageMediaPreparer {
public:
    // `temporaryFolder` holds the message's media; `convertibleAudio` is the document's list of
    // sounds the converter reads ("*.wav;*.mp3;"); others are used unchanged.
    PageMediaPreparer(MediaFitting& fitting, QString temporaryFolder, QString convertibleAudio);

    // True when every medium fits; false keeps the editor open. `remainingBytes` is what the
    // message without this page leaves.
    bool prepareMedia(PageEditState& state, std::uint64_t remainingBytes);
    bool prepareVisual(PageEditState& state, std::uint32_t& budget);
    bool prepareAudio(PageEditState& state, std::uint32_t& budget);
    // Puts the file at `path` into the temporary folder under a name a phone can carry and points
    // `path` at it. False when it cannot be copied (the user has been told; `path` stays).
    bool copyToWorkingFolder(QString& path);
    // Writes a changed text (one that differs from `current`, the page's text element's) under
    // a free "Text" name and keeps the name in the state. False when it cannot be written (the
    // user has been told).
    bool prepareText(PageEditState& state, const CElement* current);

private:
    enum class Fit { Accepted, TooLarge, Unreadable, Refused, Cancelled, Dropped };
    struct Medium {
        QString& path;
        std::uint32_t& duration;
        std::uint32_t& mediaDuration;
    };
    Fit fitConverted(Medium medium, std::uint32_t& budget);
    Fit fitUnchanged(Medium medium, std::uint32_t durationMs, std::uint32_t& budget);
    // Accepts the file at the medium's path when it fits the budget, copying it (`copy`) into
    // the temporary folder first.
    Fit fitFile(Medium medium, std::uint32_t durationMs, std::uint32_t& budget, bool copy);
    std::optional<std::uint64_t> fileSize(const QString& path);

    MediaFitting& m_fitting;
    QString m_temporaryFolder;
    QString m_convertibleAudio;
};
