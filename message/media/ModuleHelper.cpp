// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/media/ModuleHelper.h"

#include "message/media/ExtensionFilter.h"
#include "platform/engines/EngineFactory.h"

#include <algorithm>

using namespace engines;

namespace {

// Status values of the older interface that the newer one knows; anything else reads as 0.
constexpr std::int32_t kMaxStatus = 13;

// 13 stays 13, while 14 or -1 becomes 0, so callers see one range whichever interface is held.
std::int32_t mapLegacyStatus(std::int32_t status)
{
    return status >= 0 && status <= kMaxStatus ? status : 0;
}

// Copies field by field. A field added to MediaInfo needs a line here, or results from an older
// engine leave it at its default.
MediaInfo fromLegacy(const LegacyMediaInfo& legacy)
{
    MediaInfo info;
    info.durationMs = legacy.durationMs;
    info.hasVideo = legacy.hasVideo;
    info.hasAudio = legacy.hasAudio;
    info.formatName = legacy.formatName;
    info.codecName = legacy.codecName;
    info.frameRate = legacy.frameRate;
    info.width = legacy.width;
    info.height = legacy.height;
    info.bitRate = legacy.bitRate;
    info.reserved = legacy.reserved;
    info.canSeek = legacy.canSeek;
    info.seekEnabled = legacy.seekEnabled;
    info.streamCount = 0; // the older record has no such field
    return info;
}

// Codes 0, 9, 10 and those above 13 have no patterns in this client.
constexpr FormatPatterns kFormatPatterns[] = {
    {1, "*.avi;", ""},
    {2, "", "*.wav;"},
    {3, "*.mpg;*.mpe;*.mpeg;", ""},
    {4, "*.kxm;", ""},
    {5, "*.mov;*.qt;", ""},
    {6, "", "*.mp3;"},
    {7, "", "*.wma;"},
    {8, "*.wmv;", ""},
    {11, "*.mp4;", ""},
    {12, "*.3gp;", ""},
    {13, "", "*.amr;"},
};

} // namespace

// If creation fails, the engine held before stays attached, because Attach, which releases it,
// isn't reached. If Attach itself fails, nothing is held afterwards.
HRESULT CModuleHelper::Create(const Guid& clsid)
{
    std::shared_ptr<IUnknown> object;
    const HRESULT created = createInstance(clsid, object);
    if (failed(created))
        return created;
    return Attach(object);
}

HRESULT CModuleHelper::Attach(const std::shared_ptr<IUnknown>& engine)
{
    // Releasing first keeps two rules: at most one of m_newer and m_older is set, and a failed
    // attach leaves no engine and no filter from the previous one.
    Release();
    if (!engine)
        return E_FAIL;
    m_newer = interfaceCast<IMediaEngine>(engine);
    // The older interface is asked for only here, so the operations below can test m_newer first
    // and take m_older as the fallback.
    if (!m_newer) {
        m_older = interfaceCast<IMediaEngineV1>(engine);
        if (!m_older)
            return E_NOINTERFACE;
    }
    // Must follow the casts, since it reaches the engine through object() and GetSupportedTypes.
    // Its outcome doesn't count: an engine that reports no patterns is still attached.
    buildFilter();
    return S_OK;
}

// Neither Stop nor Close is called on the engine. A caller that wants them must call them first,
// as both answer E_FAIL from here on.
void CModuleHelper::Release()
{
    m_newer.reset();
    m_older.reset();
    // A fresh QString is null, not just empty, which is what filter() promises when there are no
    // patterns.
    m_filter = QString();
}

// Gives whichever interface is held as the common base, from which buildFilter and QueryInterface
// cast to others; null when nothing is attached.
std::shared_ptr<IUnknown> CModuleHelper::object() const
{
    if (m_newer)
        return m_newer;
    return m_older;
}

void CModuleHelper::buildFilter()
{
    QString result;
    // Offering IExtensionList decides the source. If it is offered but its lists are empty or
    // fail, the type codes are not tried instead.
    if (const auto lists = interfaceCast<IExtensionList>(object())) {
        // The order in which the lists are joined: first, third, second, fourth.
        for (const int index : {1, 3, 2, 4}) {
            // A new string for each index, so a list that fails adds nothing and the remaining
            // ones are still joined.
            QString patterns;
            if (succeeded(lists->GetExtensions(index, patterns)))
                result += patterns;
        }
    } else {
        std::vector<std::int32_t> codes;
        if (failed(GetSupportedTypes(codes)))
            return;
        // Passing one string as both lists merges audio and video patterns. Codes 1 and 2 give
        // "*.avi;*.wav;*.mp3;", the last being added because code 6 is absent.
        BuildFilterFromTypes(codes, result, result);
    }
    // With no patterns m_filter keeps the null value that Release gave it.
    if (!result.isEmpty())
        m_filter = result.toLower();
}

// Needs no engine: it only pairs the pattern table of this client with the given codes.
void CModuleHelper::BuildFilterFromTypes(const std::vector<std::int32_t>& codes, QString& audioList, QString& videoList)
{
    AppendFormatPatterns(kFormatPatterns, codes, audioList, videoList);
}

HRESULT CModuleHelper::Open(const QString& path, std::int32_t& format, std::int32_t& status)
{
    if (m_newer) {
        const HRESULT hr = m_newer->Open(path, format, status);
        if (succeeded(hr)) {
            std::int32_t unused = 0;
            // Made only after a successful open. Its result and the count are dropped, so the
            // caller gets the result of Open alone.
            m_newer->QueryStreams(0, unused);
        }
        return hr;
    }
    if (!m_older)
        return E_FAIL;
    // The older interface reports the format in one byte, so it needs its own variable and is
    // widened afterwards. Both locals start at 0, which is what the caller gets if the engine
    // writes nothing.
    std::uint8_t narrowFormat = 0;
    std::int32_t rawStatus = 0;
    const HRESULT hr = m_older->Open(path, narrowFormat, rawStatus);
    // Both outputs are assigned even when the engine's Open failed, so the caller must look at the
    // returned result first.
    format = narrowFormat;
    status = mapLegacyStatus(rawStatus);
    return hr;
}

HRESULT CModuleHelper::Close()
{
    if (m_newer)
        return m_newer->Close();
    return m_older ? m_older->Close() : E_FAIL;
}

HRESULT CModuleHelper::GetMediaInfo(MediaInfo& info)
{
    if (m_newer) {
        // The engine fills a local record, and `info` is replaced only on success; this is how a
        // failed call leaves the caller's values alone.
        MediaInfo fresh;
        const HRESULT hr = m_newer->GetMediaInfo(fresh);
        if (succeeded(hr))
            info = std::move(fresh);
        return hr;
    }
    if (!m_older)
        return E_FAIL;
    LegacyMediaInfo legacy;
    const HRESULT hr = m_older->GetMediaInfo(legacy);
    if (succeeded(hr))
        info = fromLegacy(legacy);
    return hr;
}

HRESULT CModuleHelper::SetOwnerWindow(QObject* owner)
{
    if (m_newer)
        return m_newer->SetOwnerWindow(owner);
    return m_older ? m_older->SetOwnerWindow(owner) : E_FAIL;
}

HRESULT CModuleHelper::SetVideoRect(int x, int y, int width, int height)
{
    // QRect takes a size here, not a second corner: x 10 with width 100 covers columns 10 to 109.
    const QRect rect(x, y, width, height);
    if (m_newer)
        return m_newer->SetVideoRect(rect);
    return m_older ? m_older->SetVideoRect(rect) : E_FAIL;
}

HRESULT CModuleHelper::Play(std::int32_t mode, std::int32_t& status)
{
    if (m_newer)
        return m_newer->Play(mode, status);
    if (!m_older)
        return E_FAIL;
    std::int32_t rawStatus = 0;
    const HRESULT hr = m_older->Play(mode, rawStatus);
    // As in Open, the older engine's status is brought into 0 to 13, whether or not the call
    // succeeded.
    status = mapLegacyStatus(rawStatus);
    return hr;
}

HRESULT CModuleHelper::Pause()
{
    if (m_newer)
        return m_newer->Pause();
    return m_older ? m_older->Pause() : E_FAIL;
}

HRESULT CModuleHelper::Stop()
{
    if (m_newer)
        return m_newer->Stop();
    return m_older ? m_older->Stop() : E_FAIL;
}

HRESULT CModuleHelper::Repaint()
{
    if (m_newer)
        return m_newer->Repaint();
    return m_older ? m_older->Repaint() : E_FAIL;
}

// Unlike the status of Open and Play, the state is passed on unmapped from both interfaces.
HRESULT CModuleHelper::GetState(std::int32_t& state)
{
    if (m_newer)
        return m_newer->GetState(state);
    return m_older ? m_older->GetState(state) : E_FAIL;
}

HRESULT CModuleHelper::Seek(std::int32_t positionMs)
{
    if (m_newer)
        return m_newer->Seek(positionMs);
    return m_older ? m_older->Seek(positionMs) : E_FAIL;
}

HRESULT CModuleHelper::GetSupportedTypes(std::vector<std::int32_t>& codes)
{
    // Stays E_FAIL when neither interface is held, so the check below also covers the case of no
    // engine.
    HRESULT hr = E_FAIL;
    std::vector<std::int32_t> wide;
    if (m_newer) {
        hr = m_newer->GetSupportedTypes(wide);
    } else if (m_older) {
        std::vector<std::uint8_t> narrow;
        hr = m_older->GetSupportedTypes(narrow);
        // Widens each one-byte code to 32 bits, so that both interfaces share the steps below.
        wide.assign(narrow.begin(), narrow.end());
    }
    if (failed(hr))
        return hr;
    // Extra codes are cut from the end: of 300 reported, the first 255 remain.
    if (wide.size() > kMaxSupportedTypes)
        wide.resize(kMaxSupportedTypes);
    // Reached only on success, so a failed call leaves the caller's `codes` as they were.
    codes = std::move(wide);
    return hr;
}
