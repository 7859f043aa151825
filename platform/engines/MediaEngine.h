// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The interfaces of the media engines: open a file, report its information, play it for an owner.
// Two versions exist; the newer one adds the stream query. Every call is made on the UI thread;
// an engine reports playback only by events posted to its owner (see EngineNotification).

#include "platform/engines/Com.h"

#include <QEvent>
#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QObject;

namespace engines {

// Container format of a file, as engines report it in Open and GetSupportedTypes.
enum class EngineFormatCode : std::int32_t {
    None = 0,
    Avi = 1,
    Wav = 2,
    Mpeg = 3,
    Kxm = 4, // the engine maker's own format
    QuickTime = 5,
    Mp3 = 6,
    Wma = 7,
    Wmv = 8,
    Asf = 9,
    NoFormat = 10,
    Mp4 = 11,
    ThreeGp = 12,
    Amr = 13,
    OtherVideo = 14,
};

// What GetMediaInfo reports of the open file. Strings and numbers are values; the receiver owns
// its copy.
struct MediaInfo {
    std::uint32_t durationMs = 0;   // 0 for a still picture or when unknown
    std::uint32_t hasVideo = 0;     // non-zero with a picture track
    std::uint16_t hasAudio = 0;     // non-zero with a sound track
    QString formatName;             // informative only
    QString codecName;              // informative only
    double frameRate = 0.0;         // informative only
    std::uint16_t width = 0;        // picture size in pixels
    std::uint16_t height = 0;
    std::uint32_t bitRate = 0;      // informative only, bit/s
    std::uint8_t reserved = 0;
    std::uint32_t canSeek = 0;      // both seek fields non-zero: the player may seek
    std::uint32_t seekEnabled = 0;
    std::uint32_t streamCount = 0;  // newer interface only
};

// The older interface's record: the same fields without the last one.
struct LegacyMediaInfo {
    std::uint32_t durationMs = 0;
    std::uint32_t hasVideo = 0;
    std::uint16_t hasAudio = 0;
    QString formatName;
    QString codecName;
    double frameRate = 0.0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint32_t bitRate = 0;
    std::uint8_t reserved = 0;
    std::uint32_t canSeek = 0;
    std::uint32_t seekEnabled = 0;
};

// Playback states that GetState reports.
enum class PlayerState : std::int32_t {
    Closed = 0,
    Stopped = 1, // playback has ended or was stopped
    Paused = 2,
    Playing = 3,
};

// Notifications posted to the owner. The event types are the message numbers that users rely on.
inline constexpr int UM_PLAYER_STOPPED = 0x7ED;  // playback ended
inline constexpr int UM_PLAYER_STATE = 0x84C;    // state changed; read GetState
inline constexpr int UM_PLAYER_POSITION = 0x84D; // wParam = position in ms

class EngineNotification : public QEvent {
public:
    EngineNotification(int message, std::uintptr_t wParam)
        : QEvent(static_cast<QEvent::Type>(message)), m_wParam(wParam) {}

    int message() const { return static_cast<int>(type()); }
    std::uintptr_t wParam() const { return m_wParam; }

private:
    std::uintptr_t m_wParam;
};

// Newer engine interface. `owner` is the object that receives the notifications (a window); it
// must outlive the engine's use of it or be detached with SetOwnerWindow(nullptr).
class IMediaEngine : public virtual IUnknown {
public:
    static constexpr Guid kIid = Guid::fromString("{2b016125-65a1-4a3a-9a57-e190d7cf35dc}");

    virtual HRESULT Open(const QString& path, std::int32_t& format, std::int32_t& status) = 0;
    virtual HRESULT Close() = 0;
    virtual HRESULT QueryStreams(std::int32_t which, std::int32_t& value) = 0;
    virtual HRESULT GetMediaInfo(MediaInfo& info) = 0;
    virtual HRESULT SetOwnerWindow(QObject* owner) = 0;
    virtual HRESULT SetVideoRect(const QRect& rect) = 0;
    virtual HRESULT Play(std::int32_t mode, std::int32_t& status) = 0;
    virtual HRESULT Pause() = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT Repaint() = 0;
    virtual HRESULT GetState(std::int32_t& state) = 0;
    virtual HRESULT Seek(std::int32_t positionMs) = 0;
    virtual HRESULT GetSupportedTypes(std::vector<std::int32_t>& codes) = 0;
};

// Older engine interface: format codes and type lists are bytes, the record lacks its last field,
// and status values are the engine's own.
class IMediaEngineV1 : public virtual IUnknown {
public:
    static constexpr Guid kIid = Guid::fromString("{132ce672-8582-11d5-ad52-00b0d0797201}");

    virtual HRESULT Open(const QString& path, std::uint8_t& format, std::int32_t& status) = 0;
    virtual HRESULT Close() = 0;
    virtual HRESULT GetMediaInfo(LegacyMediaInfo& info) = 0;
    virtual HRESULT SetOwnerWindow(QObject* owner) = 0;
    virtual HRESULT SetVideoRect(const QRect& rect) = 0;
    virtual HRESULT Play(std::int32_t mode, std::int32_t& status) = 0;
    virtual HRESULT Pause() = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT Repaint() = 0;
    virtual HRESULT GetState(std::int32_t& state) = 0;
    virtual HRESULT Seek(std::int32_t positionMs) = 0;
    virtual HRESULT GetSupportedTypes(std::vector<std::uint8_t>& codes) = 0;
};

// Optional list of the file patterns an engine handles, in four strings ("*.wav;*.amr;").
class IExtensionList : public virtual IUnknown {
public:
    static constexpr Guid kIid = Guid::fromString("{9659a427-6c18-4a31-a0d0-2d4848aad919}");

    virtual HRESULT GetExtensions(int index, QString& patterns) = 0; // index 1 to 4
};

// The picture that an engine shows, for its owner to draw in the video rectangle: the current
// video frame while a clip plays, the picture itself for a still. Offered by every engine of the
// factory; a replacement engine may omit it.
class IVideoOutput : public virtual IUnknown {
public:
    static constexpr Guid kIid = Guid::fromString("{6a3e0c2d-4f71-4b8e-9d35-0c1f7e2a9b64}");

    // Null when there is nothing to show.
    virtual QImage currentFrame() const = 0;
    // Called on the UI thread whenever the picture changes; an empty function detaches.
    virtual void setFrameListener(std::function<void()> listener) = 0;
};

} // namespace engines
