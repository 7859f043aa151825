// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/engines/MediaEngine.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class QAudioOutput;
class QMediaPlayer;
class QVideoSink;

namespace engines::internal {

// Posts the engine's notifications to its owner, which may go away at any time.
class NotificationSink {
public:
    void setOwner(QObject* owner) { m_owner = owner; }
    void post(int message, std::uintptr_t wParam = 0) const;

    void setFrameListener(std::function<void()> listener) { m_frameListener = std::move(listener); }
    void frameChanged() const
    {
        if (m_frameListener)
            m_frameListener();
    }

private:
    QPointer<QObject> m_owner;
    std::function<void()> m_frameListener;
};

// Playback of one open file. Every state change posts UM_PLAYER_STATE; the end of the media posts
// UM_PLAYER_STOPPED as well; the position is posted with UM_PLAYER_POSITION while playing.
class Playback {
public:
    virtual ~Playback() = default;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void seek(std::int64_t positionMs) = 0;
    virtual PlayerState state() const = 0;
    // The latest video frame; null for sound and for the silent clock.
    virtual QImage currentFrame() const { return {}; }
};

// Sound and video through Qt Multimedia's GStreamer backend. A QAudioOutput is always set: with no
// sound device it falls back to a silent sink, so playback and its notifications still run.
class MediaPlayback final : public Playback {
public:
    MediaPlayback(const QString& path, const NotificationSink& sink);
    ~MediaPlayback() override;

    void play() override;
    void pause() override;
    void stop() override;
    void seek(std::int64_t positionMs) override;
    PlayerState state() const override { return m_state; }
    QImage currentFrame() const override { return m_frame; }

private:
    const NotificationSink& m_sink;
    PlayerState m_state = PlayerState::Stopped;
    QImage m_frame;
    std::unique_ptr<QAudioOutput> m_audio;
    std::unique_ptr<QVideoSink> m_video;
    std::unique_ptr<QMediaPlayer> m_player; // destroyed first: it uses the outputs
};

// A silent clock over a known duration, for media that have no player here (MIDI needs a
// synthesizer) and for still pictures (duration 0: playing ends at once).
class ClockPlayback final : public Playback {
public:
    ClockPlayback(std::uint32_t durationMs, const NotificationSink& sink);

    void play() override;
    void pause() override;
    void stop() override;
    void seek(std::int64_t positionMs) override;
    PlayerState state() const override { return m_state; }

private:
    std::int64_t position() const;
    void setState(PlayerState state);
    void tick();

    const NotificationSink& m_sink;
    const std::int64_t m_durationMs;
    PlayerState m_state = PlayerState::Stopped;
    std::int64_t m_basePositionMs = 0; // position when the clock last started
    QElapsedTimer m_clock;
    QTimer m_ticker;
};

} // namespace engines::internal
