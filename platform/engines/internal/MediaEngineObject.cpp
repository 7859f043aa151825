// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engines/internal/MediaEngineObject.h"

#include <algorithm>

namespace engines::internal {

namespace {

// Status values of Open and Play (the engine's own; callers only test for 0).
constexpr std::int32_t kStatusOk = 0;
constexpr std::int32_t kStatusUnreadable = 2;
constexpr std::int32_t kStatusNothingOpen = 3;

LegacyMediaInfo toLegacy(const MediaInfo& info)
{
    LegacyMediaInfo legacy;
    legacy.durationMs = info.durationMs;
    legacy.hasVideo = info.hasVideo;
    legacy.hasAudio = info.hasAudio;
    legacy.formatName = info.formatName;
    legacy.codecName = info.codecName;
    legacy.frameRate = info.frameRate;
    legacy.width = info.width;
    legacy.height = info.height;
    legacy.bitRate = info.bitRate;
    legacy.reserved = info.reserved;
    legacy.canSeek = info.canSeek;
    legacy.seekEnabled = info.seekEnabled;
    return legacy;
}

} // namespace

MediaEngineObject::MediaEngineObject(EngineProfile profile) : m_profile(std::move(profile)) {}

// Members go in reverse order of declaration, so the playback is destroyed before the sink that
// was handed to it.
MediaEngineObject::~MediaEngineObject() = default;

// Each cast moves the pointer to the matching base part of the object before it becomes void*;
// returning `this` directly would give callers the wrong address for some interfaces. The profile
// decides on three of the interfaces, while IVideoOutput is offered regardless.
void* MediaEngineObject::queryInterface(const Guid& iid)
{
    // Going through IMediaEngine gives the same address for each IUnknown request, even when the
    // profile does not offer the newer interface.
    if (iid == IUnknown::kIid)
        return static_cast<IUnknown*>(static_cast<IMediaEngine*>(this));
    if (iid == IMediaEngine::kIid && m_profile.offersNewer)
        return static_cast<IMediaEngine*>(this);
    if (iid == IMediaEngineV1::kIid && m_profile.offersOlder)
        return static_cast<IMediaEngineV1*>(this);
    if (iid == IExtensionList::kIid && m_profile.offersExtensionList)
        return static_cast<IExtensionList*>(this);
    if (iid == IVideoOutput::kIid)
        return static_cast<IVideoOutput*>(this);
    return nullptr;
}

HRESULT MediaEngineObject::openFile(const QString& path)
{
    // Closing comes first, so a failed open leaves nothing open instead of the previous file.
    Close();
    if (!m_profile.probe)
        return E_NOTIMPL;
    if (path.isEmpty())
        return E_INVALIDARG;
    m_open = m_profile.probe(path);
    if (!m_open)
        return E_FAIL;
    m_path = path;
    if (m_profile.showsPicture) {
        m_picture = QImage(path);
        // Sent after the picture is stored, because a listener that reacts by asking for
        // currentFrame must get the new one.
        m_sink.frameChanged();
    }
    return S_OK;
}

HRESULT MediaEngineObject::Open(const QString& path, std::int32_t& format, std::int32_t& status)
{
    const HRESULT hr = openFile(path);
    format = m_open ? static_cast<std::int32_t>(m_open->format) : 0;
    // Callers get one status for the different failures; the returned HRESULT tells a missing
    // probe, an empty path and an unreadable file apart.
    status = succeeded(hr) ? kStatusOk : kStatusUnreadable;
    return hr;
}

HRESULT MediaEngineObject::Open(const QString& path, std::uint8_t& format, std::int32_t& status)
{
    std::int32_t wide = 0;
    const HRESULT hr = Open(path, wide, status);
    // The older interface carries one byte, so just the low eight bits of the code are passed on.
    format = static_cast<std::uint8_t>(wide);
    return hr;
}

// Drops the playback before the media it was made from. The owner, frame listener and video
// rectangle stay set for the next file.
HRESULT MediaEngineObject::Close()
{
    m_playback.reset();
    m_open.reset();
    m_path.clear();
    m_picture = QImage();
    return S_OK;
}

// The first argument is ignored; the answer is the probe's stream count, or 0 with E_FAIL when
// nothing is open.
HRESULT MediaEngineObject::QueryStreams(std::int32_t, std::int32_t& value)
{
    value = m_open ? static_cast<std::int32_t>(m_open->info.streamCount) : 0;
    return m_open ? S_OK : E_FAIL;
}

HRESULT MediaEngineObject::GetMediaInfo(MediaInfo& info)
{
    if (!m_open)
        return E_FAIL;
    info = m_open->info;
    return S_OK;
}

HRESULT MediaEngineObject::GetMediaInfo(LegacyMediaInfo& info)
{
    if (!m_open)
        return E_FAIL;
    info = toLegacy(m_open->info);
    return S_OK;
}

HRESULT MediaEngineObject::SetOwnerWindow(QObject* owner)
{
    m_sink.setOwner(owner);
    return S_OK;
}

HRESULT MediaEngineObject::SetVideoRect(const QRect& rect)
{
    m_videoRect = rect;
    return S_OK;
}

// Makes the playback on first need and keeps it until Close, so Play, Pause and Seek act on the
// same one. Gives null when nothing is open, which the callers turn into E_FAIL.
Playback* MediaEngineObject::playback()
{
    if (!m_open)
        return nullptr;
    if (!m_playback) {
        switch (m_profile.player) {
        case EngineProfile::Player::Media:
            m_playback = std::make_unique<MediaPlayback>(m_path, m_sink);
            break;
        case EngineProfile::Player::Clock:
            // This kind is given the probed length and not the path, so the probe's duration
            // decides how long it runs.
            m_playback = std::make_unique<ClockPlayback>(m_open->info.durationMs, m_sink);
            break;
        }
    }
    return m_playback.get();
}

HRESULT MediaEngineObject::Play(std::int32_t, std::int32_t& status)
{
    Playback* player = playback();
    status = player ? kStatusOk : kStatusNothingOpen;
    if (!player)
        return E_FAIL;
    player->play();
    return S_OK;
}

HRESULT MediaEngineObject::Pause()
{
    // Like Seek, this creates the playback if there is none yet, so it may come before the first
    // Play.
    Playback* player = playback();
    if (!player)
        return E_FAIL;
    player->pause();
    return S_OK;
}

HRESULT MediaEngineObject::Stop()
{
    if (!m_open)
        return E_FAIL;
    // With no playback there is nothing to stop, so none is created and the call still succeeds.
    if (m_playback)
        m_playback->stop();
    return S_OK;
}

HRESULT MediaEngineObject::Repaint()
{
    // The picture is drawn by the owner from what it shows; there is nothing cached to redraw.
    return m_open ? S_OK : E_FAIL;
}

HRESULT MediaEngineObject::GetState(std::int32_t& state)
{
    if (!m_open) {
        state = static_cast<std::int32_t>(PlayerState::Closed);
        return E_FAIL;
    }
    // Asking for the state creates no playback; an open file that was never played counts as
    // stopped.
    state = static_cast<std::int32_t>(m_playback ? m_playback->state() : PlayerState::Stopped);
    return S_OK;
}

HRESULT MediaEngineObject::Seek(std::int32_t positionMs)
{
    Playback* player = playback();
    if (!player)
        return E_FAIL;
    // Negative positions go to the start, so -250 seeks to 0; the upper end is left to the
    // playback.
    player->seek(std::max(positionMs, 0));
    return S_OK;
}

HRESULT MediaEngineObject::GetSupportedTypes(std::vector<std::int32_t>& codes)
{
    codes = m_profile.supportedTypes;
    return S_OK;
}

HRESULT MediaEngineObject::GetSupportedTypes(std::vector<std::uint8_t>& codes)
{
    codes.clear();
    for (std::int32_t code : m_profile.supportedTypes)
        codes.push_back(static_cast<std::uint8_t>(code));
    return S_OK;
}

// Picture engines return the loaded file itself. The others have a frame only once a playback
// exists, and give a null image before that.
QImage MediaEngineObject::currentFrame() const
{
    if (m_profile.showsPicture)
        return m_picture;
    return m_playback ? m_playback->currentFrame() : QImage();
}

void MediaEngineObject::setFrameListener(std::function<void()> listener)
{
    m_sink.setFrameListener(std::move(listener));
}

HRESULT MediaEngineObject::GetExtensions(int index, QString& patterns)
{
    // Callers count from 1 while the array counts from 0: index 3 reads entry 2. A list that the
    // profile leaves empty is reported as E_FAIL, with `patterns` empty.
    if (index < 1 || index > 4)
        return E_INVALIDARG;
    patterns = m_profile.extensionLists[static_cast<std::size_t>(index - 1)];
    return patterns.isEmpty() ? E_FAIL : S_OK;
}

} // namespace engines::internal
