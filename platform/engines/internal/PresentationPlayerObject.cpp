// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engines/internal/PresentationPlayerObject.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace engines::internal {

namespace {

// How often the position is reported and the page checked while playing. Well below the
// 100 ms by which a page change may be late.
constexpr int kTickMs = 40;
// The screen of a message without a root-layout.
constexpr QSize kDefaultScreen(100, 100);

// Given back through the status argument of Open() and Play(), beside the HRESULT.
constexpr std::int32_t kStatusOk = 0;
constexpr std::int32_t kStatusUnreadable = 2;
constexpr std::int32_t kStatusNothingOpen = 3;

// The clock used unless setClock() puts another in its place: a steady elapsed time for the
// position and a timer for the ticks.
class SystemClock final : public PlayerClock {
public:
    SystemClock()
    {
        // Started once and left running, so a time from nowMs() has meaning only as a difference
        // from another.
        m_elapsed.start();
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            if (m_tick)
                m_tick();
        });
    }

    std::int64_t nowMs() const override { return m_elapsed.elapsed(); }
    void startTicks(int intervalMs, std::function<void()> tick) override
    {
        m_tick = std::move(tick);
        m_timer.start(intervalMs);
    }
    void stopTicks() override
    {
        m_timer.stop();
        m_tick = nullptr;
    }

private:
    QElapsedTimer m_elapsed;
    QTimer m_timer;
    std::function<void()> m_tick;
};

// The kinds that need a player of their own; pictures and text are simply drawn.
bool isTimed(PresentationItem::Kind kind)
{
    return kind == PresentationItem::Kind::Sound || kind == PresentationItem::Kind::Video;
}

// The begin belongs to the item and the end does not, and no item outlasts its page. An item from
// 1000 to 8000 on a page of 5000 is active from 1000 to 4999.
bool isActiveAt(const PresentationItem& item, const PresentationPage& page, std::int64_t offsetMs)
{
    const std::int64_t end = item.endMs ? std::min(*item.endMs, page.durationMs) : page.durationMs;
    return offsetMs >= item.beginMs && offsetMs < end;
}

// Text keeps off the region's edges by this much.
constexpr int kTextInset = 2;

// The picture centred in the region, made smaller to fit it, keeping its shape; never larger
// than it is, as on a phone.
QRect fitted(QSize picture, const QRect& region)
{
    if (picture.isEmpty() || region.isEmpty())
        return {};
    // The bounded size equals the picture only if both sides fit. In a region of 100x100 a picture
    // of 200x100 becomes 100x50, placed 25 down; one of 50x50 keeps its size.
    const QSize size = picture.boundedTo(region.size()) == picture ? picture
                                                                   : picture.scaled(region.size(), Qt::KeepAspectRatio);
    return QRect(region.topLeft() + QPoint((region.width() - size.width()) / 2, (region.height() - size.height()) / 2),
                 size);
}

} // namespace

PresentationPlayerObject::PresentationPlayerObject() : m_clock(std::make_unique<SystemClock>()) {}

// The frame listeners and the tick callback hold this object, so both are ended before its members
// go.
PresentationPlayerObject::~PresentationPlayerObject()
{
    stopMedia();
    m_clock->stopTicks();
}

void* PresentationPlayerObject::queryInterface(const Guid& iid)
{
    // The path through IMediaEngine names one IUnknown base, so repeated queries give the same
    // address.
    if (iid == IUnknown::kIid)
        return static_cast<IUnknown*>(static_cast<IMediaEngine*>(this));
    if (iid == IMediaEngine::kIid)
        return static_cast<IMediaEngine*>(this);
    if (iid == IExtensionList::kIid)
        return static_cast<IExtensionList*>(this);
    if (iid == IVideoOutput::kIid)
        return static_cast<IVideoOutput*>(this);
    if (iid == IPresentationSetup::kIid)
        return static_cast<IPresentationSetup*>(this);
    return nullptr;
}

// Refused while a message is open, because m_clockStartMs and a running tick belong to the old
// clock. A null clock is ignored.
void PresentationPlayerObject::setClock(std::unique_ptr<PlayerClock> clock)
{
    if (!clock || m_open)
        return;
    m_clock->stopTicks();
    m_clock = std::move(clock);
}

// Closes what was open first, so a failed Open() leaves nothing open. Both results are set to
// failure beforehand and change only at the end. Without a reader the answer is E_NOTIMPL.
HRESULT PresentationPlayerObject::Open(const QString& path, std::int32_t& format, std::int32_t& status)
{
    Close();
    format = static_cast<std::int32_t>(EngineFormatCode::None);
    status = kStatusUnreadable;
    if (!m_reader)
        return E_NOTIMPL;
    if (path.isEmpty())
        return E_INVALIDARG;
    // Held locally until the message is read, so that a failure removes the directory again.
    auto scratch = std::make_unique<QTemporaryDir>();
    if (!scratch->isValid())
        return E_FAIL;
    std::optional<Presentation> presentation = m_reader(path, scratch->path());
    if (!presentation || presentation->pages.empty())
        return E_FAIL;
    if (presentation->screen.isEmpty())
        presentation->screen = kDefaultScreen;
    // Handed to the reader for its files, so it stays for as long as the presentation that may
    // refer to them.
    m_scratch = std::move(scratch);
    m_open = std::move(presentation);
    m_totalMs = 0;
    // Each page starts where the one before it ends: 5000, 3000 and 4000 give starts of 0, 5000
    // and 8000 and a total of 12000. The starts ascend, as the search in follow() requires.
    for (const PresentationPage& page : m_open->pages) {
        m_pageStarts.push_back(m_totalMs);
        m_totalMs += page.durationMs;
    }
    // The state is Stopped here, so this draws the first page without starting its sounds.
    follow(0);
    // A message plays like a clip: it has a picture, and may be sought.
    format = static_cast<std::int32_t>(EngineFormatCode::OtherVideo);
    status = kStatusOk;
    return S_OK;
}

// Players go before the scratch directory, whose files they may be reading. The state is set
// directly, so closing posts nothing. It also works when nothing is open.
HRESULT PresentationPlayerObject::Close()
{
    m_clock->stopTicks();
    stopMedia();
    m_open.reset();
    m_scratch.reset();
    m_pageStarts.clear();
    m_totalMs = 0;
    m_state = PlayerState::Stopped;
    m_basePositionMs = 0;
    // No page has this number, so the next follow() takes its page as a new one.
    m_page = -1;
    m_visible.clear();
    m_frame = QImage();
    return S_OK;
}

HRESULT PresentationPlayerObject::QueryStreams(std::int32_t, std::int32_t& value)
{
    value = m_open ? 1 : 0;
    return m_open ? S_OK : E_FAIL;
}

HRESULT PresentationPlayerObject::GetMediaInfo(MediaInfo& info)
{
    if (!m_open)
        return E_FAIL;
    MediaInfo result;
    result.durationMs = m_totalMs;
    result.hasVideo = 1;
    // A video counts as having sound, without a look into its file.
    for (const PresentationPage& page : m_open->pages)
        for (const PresentationItem& item : page.items)
            if (isTimed(item.kind))
                result.hasAudio = 1;
    result.formatName = QStringLiteral("presentation");
    // Capped to the 16 bits of the field.
    result.width = static_cast<std::uint16_t>(std::min(m_open->screen.width(), 0xFFFF));
    result.height = static_cast<std::uint16_t>(std::min(m_open->screen.height(), 0xFFFF));
    result.canSeek = 1;
    result.seekEnabled = 1;
    result.streamCount = 1;
    info = result;
    return S_OK;
}

HRESULT PresentationPlayerObject::SetOwnerWindow(QObject* owner)
{
    m_sink.setOwner(owner);
    return S_OK;
}

HRESULT PresentationPlayerObject::SetVideoRect(const QRect&)
{
    // The owner scales the screen picture into its video rectangle itself.
    return S_OK;
}

// The base is where play last started, paused or was sought; the clock adds to it only while
// playing.
std::int64_t PresentationPlayerObject::position() const
{
    const std::int64_t elapsed = m_state == PlayerState::Playing ? m_clock->nowMs() - m_clockStartMs : 0;
    return std::clamp<std::int64_t>(m_basePositionMs + elapsed, 0, m_totalMs);
}

void PresentationPlayerObject::setState(PlayerState state)
{
    if (m_state == state)
        return;
    m_state = state;
    m_sink.post(UM_PLAYER_STATE);
}

// Starts from the beginning, after a pause or again after the end. A call while already playing
// changes nothing.
HRESULT PresentationPlayerObject::Play(std::int32_t, std::int32_t& status)
{
    status = m_open ? kStatusOk : kStatusNothingOpen;
    if (!m_open)
        return E_FAIL;
    if (m_state == PlayerState::Playing)
        return S_OK;
    if (m_basePositionMs >= m_totalMs)
        m_basePositionMs = 0;
    m_clockStartMs = m_clock->nowMs();
    // Must come before follow(), which starts sounds and videos only in this state.
    setState(PlayerState::Playing);
    // Resumes what Pause() held. Items without a player, as after a seek while paused, are started
    // by follow() below.
    for (const auto& media : m_media)
        media->playback->play();
    follow(m_basePositionMs);
    m_clock->startTicks(kTickMs, [this] { tick(); });
    // A message without length ends within this call rather than at the first tick.
    if (m_totalMs == 0)
        tick();
    return S_OK;
}

HRESULT PresentationPlayerObject::Pause()
{
    if (!m_open)
        return E_FAIL;
    if (m_state != PlayerState::Playing)
        return S_OK;
    // Taken while the state is still Playing, or the time since the last start would be lost.
    m_basePositionMs = position();
    m_clock->stopTicks();
    // The players are kept, so that they go on from the same place.
    for (const auto& media : m_media)
        media->playback->pause();
    setState(PlayerState::Paused);
    return S_OK;
}

HRESULT PresentationPlayerObject::Stop()
{
    if (!m_open)
        return E_FAIL;
    m_clock->stopTicks();
    stopMedia();
    m_basePositionMs = 0;
    // Set before follow(0), which would otherwise start the sounds of the first page again.
    setState(PlayerState::Stopped);
    follow(0);
    return S_OK;
}

// Tells the listener to take the present picture again; nothing is redrawn here.
HRESULT PresentationPlayerObject::Repaint()
{
    if (!m_open)
        return E_FAIL;
    m_sink.frameChanged();
    return S_OK;
}

HRESULT PresentationPlayerObject::GetState(std::int32_t& state)
{
    state = static_cast<std::int32_t>(m_open ? m_state : PlayerState::Closed);
    return m_open ? S_OK : E_FAIL;
}

// Leaves the state as it is and posts nothing itself. While playing, follow() starts the new
// place's sounds at once; otherwise they wait for Play().
HRESULT PresentationPlayerObject::Seek(std::int32_t positionMs)
{
    if (!m_open)
        return E_FAIL;
    // The sounds restart from the new place.
    stopMedia();
    m_basePositionMs = std::clamp<std::int64_t>(positionMs, 0, m_totalMs);
    m_clockStartMs = m_clock->nowMs();
    follow(m_basePositionMs);
    return S_OK;
}

HRESULT PresentationPlayerObject::GetSupportedTypes(std::vector<std::int32_t>& codes)
{
    codes.clear();
    return S_OK;
}

HRESULT PresentationPlayerObject::GetExtensions(int index, QString& patterns)
{
    // Four indexes are valid but only the first has patterns; the others clear the result and
    // fail.
    if (index < 1 || index > 4)
        return E_INVALIDARG;
    patterns = index == 1 ? QStringLiteral("*.mms;*.smil;*.smi;") : QString();
    return patterns.isEmpty() ? E_FAIL : S_OK;
}

void PresentationPlayerObject::setFrameListener(std::function<void()> listener)
{
    m_sink.setFrameListener(std::move(listener));
}

// Brings the page up to date, reports the position and then looks for the end, so the final
// position is reported too. Stopping at the end mirrors ClockPlayback::tick(): state first, then
// UM_PLAYER_STOPPED.
void PresentationPlayerObject::tick()
{
    const std::int64_t now = position();
    follow(now);
    m_sink.post(UM_PLAYER_POSITION, static_cast<std::uintptr_t>(now));
    if (now < m_totalMs)
        return;
    m_clock->stopTicks();
    stopMedia();
    // Tells the next Play() to start over.
    m_basePositionMs = m_totalMs;
    setState(PlayerState::Stopped);
    m_sink.post(UM_PLAYER_STOPPED);
}

// Brings page, players and picture in line with a position between 0 and the total. Open, Play,
// Stop, Seek and the tick all come through here, so repeated calls for the same place must not
// restart what is running.
void PresentationPlayerObject::follow(std::int64_t positionMs)
{
    if (!m_open)
        return;
    // The last page also holds the very end, so that the end shows it rather than nothing.
    const auto after = std::upper_bound(m_pageStarts.begin(), m_pageStarts.end(), static_cast<std::uint32_t>(positionMs));
    // The search finds the first page that starts later, and the one before it is current. With
    // starts of 0, 5000 and 8000, position 5000 finds index 2 and gives page 1.
    const int page = static_cast<int>(std::max<std::ptrdiff_t>(after - m_pageStarts.begin() - 1, 0));
    // RunningMedia::item is an index into the current page, so the players must go before the page
    // number changes.
    if (page != m_page) {
        stopMedia();
        m_page = page;
        m_visible.clear();
    }
    const PresentationPage& current = m_open->pages[static_cast<std::size_t>(page)];
    const std::int64_t offset = positionMs - m_pageStarts[static_cast<std::size_t>(page)];

    // Removing an entry destroys its player, which stops it.
    std::erase_if(m_media, [&](const std::unique_ptr<RunningMedia>& media) {
        return !isActiveAt(current.items[media->item], current, offset);
    });
    if (m_state == PlayerState::Playing) {
        for (std::size_t i = 0; i < current.items.size(); ++i) {
            const PresentationItem& item = current.items[i];
            // A clip that has run out keeps its entry until its item ends, so it counts as running
            // and is not started again.
            const bool running = std::any_of(m_media.begin(), m_media.end(),
                                             [i](const auto& media) { return media->item == i; });
            if (!isTimed(item.kind) || running || !isActiveAt(item, current, offset))
                continue;
            // Allocated on its own because the playback refers to the sink beside it, whose
            // address must hold while m_media grows. This sink is given no owner here, so the
            // clip's notifications do not mix with those of the message.
            auto media = std::make_unique<RunningMedia>();
            media->item = i;
            if (item.kind == PresentationItem::Kind::Video)
                media->sink.setFrameListener([this] { compose(); });
            media->playback = std::make_unique<MediaPlayback>(item.file, media->sink);
            // Joins an item that is already under way: offset 3000 with a begin of 1000 starts the
            // clip at 2000.
            if (offset > item.beginMs)
                media->playback->seek(offset - item.beginMs);
            media->playback->play();
            m_media.push_back(std::move(media));
        }
    }
    // The very end of the last page still shows that page.
    const std::int64_t shownOffset = std::min<std::int64_t>(offset, std::max<std::int64_t>(current.durationMs, 1) - 1);
    // At offset 5000 a page of 5000 is looked up at 4999, which the half-open test still accepts.
    // The limit above stays at 0 or more for a page without length.
    std::vector<bool> visible = visibleItems(shownOffset);
    // Ticks come every 40 ms, so unchanged items cause no redraw here. New video frames reach
    // compose() through their listener instead.
    if (visible != m_visible || m_frame.isNull()) {
        m_visible = std::move(visible);
        compose();
    }
}

// One flag for each item, in page order, so compose() can use the same index for both. Needs an
// open message and a current page.
std::vector<bool> PresentationPlayerObject::visibleItems(std::int64_t offsetMs) const
{
    const PresentationPage& page = m_open->pages[static_cast<std::size_t>(m_page)];
    std::vector<bool> visible;
    for (const PresentationItem& item : page.items)
        visible.push_back(isActiveAt(item, page, offsetMs));
    return visible;
}

void PresentationPlayerObject::stopMedia()
{
    m_media.clear();
}

// Draws the items marked in m_visible in page order, so a later one covers an earlier one where
// they overlap. The result replaces m_frame once it is complete.
void PresentationPlayerObject::compose()
{
    if (!m_open || m_page < 0)
        return;
    QImage frame(m_open->screen, QImage::Format_RGB32);
    frame.fill(m_open->background);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const PresentationPage& page = m_open->pages[static_cast<std::size_t>(m_page)];
    for (std::size_t i = 0; i < page.items.size(); ++i) {
        // m_visible is emptied on a page change and may be shorter than the item list.
        if (i >= m_visible.size() || !m_visible[i])
            continue;
        const PresentationItem& item = page.items[i];
        switch (item.kind) {
        case PresentationItem::Kind::Picture: {
            // Read from its file at each drawing, so the file must stay in place while the message
            // is open.
            const QImage picture(item.file);
            painter.drawImage(fitted(picture.size(), item.region), picture);
            break;
        }
        case PresentationItem::Kind::Text:
            painter.setPen(Qt::black);
            painter.drawText(item.region.adjusted(kTextInset, kTextInset, -kTextInset, -kTextInset), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, item.text);
            break;
        case PresentationItem::Kind::Video:
            // Without a player, as when stopped, nothing is drawn and the background shows. A
            // paused player still gives its last frame.
            for (const auto& media : m_media) {
                if (media->item != i)
                    continue;
                const QImage picture = media->playback->currentFrame();
                painter.drawImage(fitted(picture.size(), item.region), picture);
            }
            break;
        case PresentationItem::Kind::Sound:
            break;
        }
    }
    // The painter must let go of the image before it is moved.
    painter.end();
    m_frame = std::move(frame);
    m_sink.frameChanged();
}

} // namespace engines::internal

namespace engines {

// Gives code outside this source a clock whose class is hidden in the unnamed namespace.
std::unique_ptr<PlayerClock> makeSystemClock()
{
    return std::make_unique<internal::SystemClock>();
}

} // namespace engines
