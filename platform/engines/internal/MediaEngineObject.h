// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/engines/MediaEngine.h"
#include "platform/engines/internal/MediaProbe.h"
#include "platform/engines/internal/Playback.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace engines::internal {

// What makes one engine class: the interfaces it offers, how it reads files and plays them.
struct EngineProfile {
    enum class Player { Media, Clock };

    bool offersNewer = true;
    bool offersOlder = false;
    bool offersExtensionList = false;
    std::array<QString, 4> extensionLists; // patterns such as "*.wav;"
    std::vector<std::int32_t> supportedTypes;
    std::function<std::optional<ProbedMedia>(const QString&)> probe;
    Player player = Player::Media;
    bool showsPicture = false; // the open file is itself the picture to show
};

// One engine object: holds at most one open file and its playback, and offers the interfaces that
// its profile names.
class MediaEngineObject final : public IMediaEngine,
                                public IMediaEngineV1,
                                public IExtensionList,
                                public IVideoOutput {
public:
    explicit MediaEngineObject(EngineProfile profile);
    ~MediaEngineObject() override;

    void* queryInterface(const Guid& iid) override;

    // Both versions.
    HRESULT Close() override;
    HRESULT SetOwnerWindow(QObject* owner) override;
    HRESULT SetVideoRect(const QRect& rect) override;
    HRESULT Play(std::int32_t mode, std::int32_t& status) override;
    HRESULT Pause() override;
    HRESULT Stop() override;
    HRESULT Repaint() override;
    HRESULT GetState(std::int32_t& state) override;
    HRESULT Seek(std::int32_t positionMs) override;

    // Newer interface.
    HRESULT Open(const QString& path, std::int32_t& format, std::int32_t& status) override;
    HRESULT QueryStreams(std::int32_t which, std::int32_t& value) override;
    HRESULT GetMediaInfo(MediaInfo& info) override;
    HRESULT GetSupportedTypes(std::vector<std::int32_t>& codes) override;

    // Older interface.
    HRESULT Open(const QString& path, std::uint8_t& format, std::int32_t& status) override;
    HRESULT GetMediaInfo(LegacyMediaInfo& info) override;
    HRESULT GetSupportedTypes(std::vector<std::uint8_t>& codes) override;

    HRESULT GetExtensions(int index, QString& patterns) override;

    QImage currentFrame() const override;
    void setFrameListener(std::function<void()> listener) override;

private:
    HRESULT openFile(const QString& path);
    Playback* playback();

    EngineProfile m_profile;
    NotificationSink m_sink;
    std::optional<ProbedMedia> m_open;
    QString m_path;
    QRect m_videoRect;
    QImage m_picture; // for engines that show the file itself
    std::unique_ptr<Playback> m_playback; // made on first play command
};

} // namespace engines::internal
