// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engines/internal/Playback.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>

namespace engines::internal {

namespace {

// How often a silent clock reports its position.
constexpr int kClockTickMs = 100;

// The stopped state leaves the switch for the final return, which also catches values outside the
// enumeration.
PlayerState fromQt(QMediaPlayer::PlaybackState state)
{
    switch (state) {
    case QMediaPlayer::PlayingState:
        return PlayerState::Playing;
    case QMediaPlayer::PausedState:
        return PlayerState::Paused;
    case QMediaPlayer::StoppedState:
        break;
    }
    return PlayerState::Stopped;
}

// Qt's own FFmpeg backend crashes when there is no sound device; the GStreamer one does not.
// The backend is chosen when the first player is made, so this must run before that.
void preferGStreamerBackend()
{
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

} // namespace

// Queues the event and returns, so the owner handles it later, from its event loop, and not inside
// the player's call. The event queue takes ownership of the event. With no owner, or one already
// deleted, the notification is dropped.
void NotificationSink::post(int message, std::uintptr_t wParam) const
{
    if (m_owner)
        QCoreApplication::postEvent(m_owner, new EngineNotification(message, wParam));
}

// Keeps a reference to the sink, which must outlive this object. The connections are made before
// the source is set, so that nothing the player reports while loading is missed.
MediaPlayback::MediaPlayback(const QString& path, const NotificationSink& sink) : m_sink(sink)
{
    preferGStreamerBackend();
    m_audio = std::make_unique<QAudioOutput>();
    m_video = std::make_unique<QVideoSink>();
    m_player = std::make_unique<QMediaPlayer>();
    m_player->setAudioOutput(m_audio.get());
    m_player->setVideoSink(m_video.get());
    QObject::connect(m_player.get(), &QMediaPlayer::playbackStateChanged, m_player.get(),
                     [this](QMediaPlayer::PlaybackState state) {
                         m_state = fromQt(state);
                         m_sink.post(UM_PLAYER_STATE);
                     });
    QObject::connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, m_player.get(),
                     [this](QMediaPlayer::MediaStatus status) {
                         // Separate from the state change, so an owner can tell reaching the end
                         // from a call to stop().
                         if (status == QMediaPlayer::EndOfMedia)
                             m_sink.post(UM_PLAYER_STOPPED);
                     });
    QObject::connect(m_player.get(), &QMediaPlayer::positionChanged, m_player.get(),
                     [this](qint64 position) {
                         // The parameter is unsigned, and a negative position would arrive as a
                         // huge one.
                         m_sink.post(UM_PLAYER_POSITION, static_cast<std::uintptr_t>(std::max<qint64>(position, 0)));
                     });
    QObject::connect(m_player.get(), &QMediaPlayer::errorOccurred, m_player.get(),
                     [this](QMediaPlayer::Error, const QString&) {
                         // A file the backend cannot play ends as if it had played to its end,
                         // so that owners waiting for the end are not left waiting.
                         m_state = PlayerState::Stopped;
                         // State first, then the end, in the same order as ClockPlayback::tick().
                         m_sink.post(UM_PLAYER_STATE);
                         m_sink.post(UM_PLAYER_STOPPED);
                     });
    // Frames may arrive on a backend thread; the context object brings them to the UI thread.
    QObject::connect(m_video.get(), &QVideoSink::videoFrameChanged, m_player.get(),
                     [this](const QVideoFrame& frame) {
                         // The picture is stored before the listener is told, because the listener
                         // may fetch it through currentFrame().
                         m_frame = frame.toImage();
                         m_sink.frameChanged();
                     }, Qt::QueuedConnection);
    m_player->setSource(QUrl::fromLocalFile(path));
}

MediaPlayback::~MediaPlayback()
{
    // No notification may come from a player that is going away.
    QObject::disconnect(m_player.get(), nullptr, m_player.get(), nullptr);
    QObject::disconnect(m_video.get(), nullptr, m_player.get(), nullptr);
    // Stopping can change the state, which is why the connections are cut first.
    m_player->stop();
}

void MediaPlayback::play() { m_player->play(); }

void MediaPlayback::pause() { m_player->pause(); }

void MediaPlayback::stop() { m_player->stop(); }

void MediaPlayback::seek(std::int64_t positionMs) { m_player->setPosition(positionMs); }

// The timer only decides when to report. The position comes from the elapsed clock, so late ticks
// do not add up to an error.
ClockPlayback::ClockPlayback(std::uint32_t durationMs, const NotificationSink& sink)
    : m_sink(sink), m_durationMs(durationMs)
{
    m_ticker.setInterval(kClockTickMs);
    QObject::connect(&m_ticker, &QTimer::timeout, &m_ticker, [this] { tick(); });
}

// The base plus the time run since the clock started, held at the duration: 4000 + 700 of 4500
// gives 4500. Outside Playing the base alone counts.
std::int64_t ClockPlayback::position() const
{
    const std::int64_t elapsed = m_state == PlayerState::Playing ? m_clock.elapsed() : 0;
    return std::min(m_basePositionMs + elapsed, m_durationMs);
}

void ClockPlayback::setState(PlayerState state)
{
    if (m_state == state)
        return;
    m_state = state;
    m_sink.post(UM_PLAYER_STATE);
}

void ClockPlayback::play()
{
    if (m_state == PlayerState::Playing)
        return;
    // Playing again after the end starts over; after a pause the base is kept.
    if (m_basePositionMs >= m_durationMs)
        m_basePositionMs = 0;
    m_clock.start();
    setState(PlayerState::Playing);
    m_ticker.start();
    // With no duration the end comes within this call instead of at the first timer tick. The
    // owner still gets the notifications in order, as they are queued.
    if (m_durationMs == 0)
        tick();
}

void ClockPlayback::pause()
{
    if (m_state != PlayerState::Playing)
        return;
    // Must come before the state changes, since position() leaves out the elapsed time once the
    // state is no longer Playing.
    m_basePositionMs = position();
    m_ticker.stop();
    setState(PlayerState::Paused);
}

// Posts the state change but not UM_PLAYER_STOPPED, which tick() keeps for the end of the media.
void ClockPlayback::stop()
{
    m_ticker.stop();
    m_basePositionMs = 0;
    setState(PlayerState::Stopped);
}

void ClockPlayback::seek(std::int64_t positionMs)
{
    m_basePositionMs = std::clamp<std::int64_t>(positionMs, 0, m_durationMs);
    // Restarts the clock, or the time run before the seek would be added to the new base.
    if (m_state == PlayerState::Playing)
        m_clock.start();
}

void ClockPlayback::tick()
{
    const std::int64_t now = position();
    m_sink.post(UM_PLAYER_POSITION, static_cast<std::uintptr_t>(now));
    if (now < m_durationMs)
        return;
    m_ticker.stop();
    // Leaves the base at the end, where play() recognises it and starts over.
    m_basePositionMs = m_durationMs;
    setState(PlayerState::Stopped);
    m_sink.post(UM_PLAYER_STOPPED);
}

} // namespace engines::internal
