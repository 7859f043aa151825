// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/engines/MediaEngine.h"
#include "platform/engines/PresentationPlayer.h"
#include "platform/engines/internal/Playback.h"

#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <vector>

namespace engines::internal {

// The presentation player: one open message, its position on a clock, the page at that position
// drawn into a picture, and the page's sounds and clips playing while the clock runs. Every state
// change posts UM_PLAYER_STATE, the clock's ticks post UM_PLAYER_POSITION, and the end of the
// last page posts UM_PLAYER_STOPPED.
class PresentationPlayerObject final : public IMediaEngine,
                                       public IExtensionList,
                                       public IVideoOutput,
                                       public IPresentationSetup {
public:
    PresentationPlayerObject();
    ~PresentationPlayerObject() override;

    void* queryInterface(const Guid& iid) override;

    HRESULT Open(const QString& path, std::int32_t& format, std::int32_t& status) override;
    HRESULT Close() override;
    HRESULT QueryStreams(std::int32_t which, std::int32_t& value) override;
    HRESULT GetMediaInfo(MediaInfo& info) override;
    HRESULT SetOwnerWindow(QObject* owner) override;
    HRESULT SetVideoRect(const QRect& rect) override;
    HRESULT Play(std::int32_t mode, std::int32_t& status) override;
    HRESULT Pause() override;
    HRESULT Stop() override;
    HRESULT Repaint() override;
    HRESULT GetState(std::int32_t& state) override;
    HRESULT Seek(std::int32_t positionMs) override;
    HRESULT GetSupportedTypes(std::vector<std::int32_t>& codes) override;

    HRESULT GetExtensions(int index, QString& patterns) override;

    QImage currentFrame() const override { return m_frame; }
    void setFrameListener(std::function<void()> listener) override;

    void setReader(PresentationReader reader) override { m_reader = std::move(reader); }
    void setClock(std::unique_ptr<PlayerClock> clock) override;

private:
    // A sound or clip of the current page that has been started.
    struct RunningMedia {
        std::size_t item = 0;
        NotificationSink sink; // no owner: the page's media report to nobody but the frame
        std::unique_ptr<MediaPlayback> playback;
    };

    std::int64_t position() const;
    void setState(PlayerState state);
    void tick();
    // Shows the page at `positionMs` and starts or ends its items for that moment.
    void follow(std::int64_t positionMs);
    void stopMedia();
    void compose();
    std::vector<bool> visibleItems(std::int64_t offsetMs) const;

    PresentationReader m_reader;
    std::unique_ptr<PlayerClock> m_clock;
    NotificationSink m_sink;
    std::unique_ptr<QTemporaryDir> m_scratch;
    std::optional<Presentation> m_open;
    std::vector<std::uint32_t> m_pageStarts; // ms from the start, one per page
    std::uint32_t m_totalMs = 0;
    PlayerState m_state = PlayerState::Stopped;
    std::int64_t m_basePositionMs = 0;   // position when the clock last started or stopped
    std::int64_t m_clockStartMs = 0;
    int m_page = -1;
    std::vector<bool> m_visible;
    std::vector<std::unique_ptr<RunningMedia>> m_media;
    QImage m_frame;
};

} // namespace engines::internal
