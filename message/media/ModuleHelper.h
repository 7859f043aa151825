// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The composer's client of one media engine. It hides which of the two interface versions the
// engine offers (results of the older one are converted to the newer form) and keeps the engine's
// filter string, by which users pick an engine for a file. UI thread only.

#include "platform/engines/Com.h"
#include "platform/engines/MediaEngine.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QObject;

using engines::EngineFormatCode;
using engines::HRESULT;
using engines::MediaInfo;

class CModuleHelper {
public:
    // Type lists travel with a one-byte count.
    static constexpr std::size_t kMaxSupportedTypes = 255;

    CModuleHelper() = default;
    CModuleHelper(const CModuleHelper&) = delete;
    CModuleHelper& operator=(const CModuleHelper&) = delete;

    // Creates the engine of class `clsid` and attaches it. The creation's failure, or Attach's result.
    HRESULT Create(const engines::Guid& clsid);
    // Releases what is held, then takes the newer interface of `object`, or else the older one, and
    // builds the filter string. E_FAIL for a null object; the last query's failure when neither is
    // offered.
    HRESULT Attach(const std::shared_ptr<engines::IUnknown>& object);
    // Releases the engine and forgets the filter string.
    void Release();
    bool isAttached() const { return m_newer || m_older; }

    // The engine's own interface `iid` (T::kIid); E_FAIL without an engine, E_NOINTERFACE when not offered.
    template <class T>
    HRESULT QueryInterface(std::shared_ptr<T>& out) const;

    // Every operation below answers E_FAIL and changes nothing when no engine is held.
    // `format` is an EngineFormatCode; `status` is the engine's, 0 to 13 (0 meaning fine).
    HRESULT Open(const QString& path, std::int32_t& format, std::int32_t& status);
    HRESULT Close();
    // On failure `info` keeps its previous values.
    HRESULT GetMediaInfo(MediaInfo& info);
    // The object that receives UM_PLAYER_* notifications; null detaches.
    HRESULT SetOwnerWindow(QObject* owner);
    // Video area in the owner's coordinates.
    HRESULT SetVideoRect(int x, int y, int width, int height);
    HRESULT Play(std::int32_t mode, std::int32_t& status);
    HRESULT Pause();
    HRESULT Stop();
    HRESULT Repaint();
    // A PlayerState; 1 means playback has stopped.
    HRESULT GetState(std::int32_t& state);
    HRESULT Seek(std::int32_t positionMs);
    // At most kMaxSupportedTypes codes.
    HRESULT GetSupportedTypes(std::vector<std::int32_t>& codes);

    // Lower-case patterns such as "*.avi;*.wav;"; null when the engine reports none.
    const QString& filter() const { return m_filter; }

    // Appends the patterns of each code: audio codes to `audioList`, the others to `videoList`, then
    // "*.mp3;" to the audio list unless code 6 was among them. Both may be the same string.
    static void BuildFilterFromTypes(const std::vector<std::int32_t>& codes, QString& audioList, QString& videoList);

private:
    std::shared_ptr<engines::IUnknown> object() const;
    void buildFilter();

    std::shared_ptr<engines::IMediaEngineV1> m_older; // set only when the newer one is not offered
    std::shared_ptr<engines::IMediaEngine> m_newer;
    QString m_filter;
};

template <class T>
HRESULT CModuleHelper::QueryInterface(std::shared_ptr<T>& out) const
{
    out.reset();
    const std::shared_ptr<engines::IUnknown> engine = object();
    if (!engine)
        return engines::E_FAIL;
    out = engines::interfaceCast<T>(engine);
    return out ? engines::S_OK : engines::E_NOINTERFACE;
}
