// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/controls/PreviewControl.h"

#include "composer/controls/BmpButton.h"
#include "composer/controls/BmpSlider.h"
#include "composer/controls/PreviewRules.h"
#include "message/media/ModuleHelper.h"
#include "platform/resources/ResourceChain.h"
#include "platform/suite/BitmapUtil.h"

#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>

#include <algorithm>

using engines::EngineNotification;
using engines::PlayerState;

namespace {

// String ids, resolved through text() when a file is loaded. The four size formats are handed to
// preview::sizeText from the largest unit to the smallest.
constexpr std::uint32_t kNoClientText = 61214;
constexpr std::uint32_t kGigabytesFormat = 61215;
constexpr std::uint32_t kMegabytesFormat = 61216;
constexpr std::uint32_t kKilobytesFormat = 61217;
constexpr std::uint32_t kBytesFormat = 61218;

constexpr std::uint32_t kSoundPicture = 154;
constexpr std::uint32_t kSliderThumb = 156;
constexpr std::uint32_t kSliderTrack = 158;

// PNG ids for the button's states and the string id of its tooltip. The `normal` id also selects
// the module from which the other states are loaded.
struct ButtonSkin {
    CPreviewControl::Control id;
    std::uint32_t normal, pressed, hover, disabled;
    std::uint32_t tip;
};
// Play, pause, stop, left to right.
constexpr std::array<ButtonSkin, 3> kButtonSkins{{
    {CPreviewControl::kPlay, 192, 194, 193, 195, 61219},
    {CPreviewControl::kPause, 216, 217, 215, 218, 61220},
    {CPreviewControl::kStop, 196, 198, 197, 191, 61221},
}};

// Text the info line leaves on each side within the display area.
constexpr int kTextMargin = 6;

QColor colour(std::uint32_t colourRef)
{
    return QColor(CKBitmapUtil::toRgb(colourRef));
}

} // namespace

// Clients are kept as plain pointers and not deleted here; the one in use must outlive the pane,
// since the destructor closes it. A null clock selects the system clock.
CPreviewControl::CPreviewControl(const ResourceChain& resources, CModuleHelper* client,
                                 std::unique_ptr<engines::PlayerClock> clock)
    : m_resources(resources), m_throttle(clock ? std::move(clock) : engines::makeSystemClock())
{
    setObjectName(QStringLiteral("PreviewControl"));
    AddModule(client);
}

CPreviewControl::~CPreviewControl()
{
    // The tick callback captures `this`, so ticks end before the rest is torn down.
    m_throttle->stopTicks();
    Close();
}

// The order of adding is the order in which LoadFile tries the clients. Null is ignored, so the
// pane can be constructed without one.
void CPreviewControl::AddModule(CModuleHelper* client)
{
    if (client)
        m_clients.push_back(client);
}

QString CPreviewControl::text(std::uint32_t id) const
{
    return m_resources.string(id);
}

// Gives false when the slider, button or sound pictures cannot be found or loaded; the pane is
// already shown by then.
bool CPreviewControl::Create(QWidget* parent, const QRect& rect, const QString& name)
{
    setParent(parent);
    setProperty("controlId", int(kPane));
    setAccessibleName(name);
    setGeometry(rect);
    // Qt no longer erases the background, so paintEvent must fill the pane itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (layoutDirection() == Qt::RightToLeft) {
        // The pane mirrors only its button order, never its picture.
        setLayoutDirection(Qt::LeftToRight);
        // Remembers the direction just overridden. It has to be set before createControls(), whose
        // layout step reads it to reverse the buttons.
        setProperty("rightToLeft", true);
    }
    show();
    if (!createControls())
        return false;
    const ResourceModule* module = m_resources.moduleWith(restype::kPng, kSoundPicture);
    CKBitmapUtil sound;
    if (!sound.KLoadBitmap(module, kSoundPicture))
        return false;
    sound.CreateColorBackground(m_displayColour);
    // The blended image belongs to the local bitmap, so the pane keeps its own QImage of it.
    if (const QImage* blended = sound.AlphaBlendBitmaps(BitmapType::Background))
        m_soundPicture = *blended;
    m_font = QFont(QStringLiteral("Arial Unicode MS"));
    m_font.setPixelSize(12);
    m_font.setWeight(QFont::Medium);
    return true;
}

bool CPreviewControl::createControls()
{
    const ResourceModule* sliderModule = m_resources.moduleWith(restype::kPng, kSliderThumb);
    if (!sliderModule)
        return false;
    m_slider = new CBmpSlider();
    m_slider->LoadBitmaps(sliderModule, kSliderThumb, kSliderTrack, m_controlColour);
    // A provisional place: layoutControls() sets the final position and length once the buttons
    // exist.
    m_slider->Create(this, kSlider, QRect(0, std::max(height() - preview::kControlRowHeight, 0), width(), 1), true);
    connect(m_slider, &CBmpSlider::sliderMessage, this,
            [this](int message, int position, unsigned) { onSlider(message, position); });
    for (std::size_t i = 0; i < kButtonSkins.size(); ++i) {
        const ButtonSkin& skin = kButtonSkins[i];
        const ResourceModule* module = m_resources.moduleWith(restype::kPng, skin.normal);
        if (!module)
            return false;
        auto* button = new CBmpButton();
        button->LoadBitmaps(module, skin.normal, 0, skin.pressed, 0, m_controlColour, skin.hover, skin.disabled);
        button->Create(this, skin.id, QRect(0, 0, 1, 1));
        button->Enable(true);
        button->setToolTip(text(skin.tip));
        connect(button, &CBmpButton::command, this, &CPreviewControl::onCommand);
        // Filled in order, so a non-null last entry means that the slider and all the buttons
        // exist.
        m_buttons[i] = button;
    }
    layoutControls();
    return true;
}

// The slider, buttons and sound picture are blended with the colours current during Create. Call
// this before Create; afterwards it changes only the areas paintEvent fills.
void CPreviewControl::SetColors(std::uint32_t display, std::uint32_t control)
{
    m_displayColour = display;
    m_controlColour = control;
    update();
}

CBmpButton* CPreviewControl::button(Control id) const
{
    // Entries are null until createControls() has filled them.
    for (CBmpButton* b : m_buttons)
        if (b && b->controlId() == id)
            return b;
    return nullptr;
}

// Each side of the media is raised to the minimum first, and the control row is then added to the
// height, so the row never counts towards the minimum.
QSize CPreviewControl::CalcWindowSize(QSize media)
{
    return QSize(std::max(media.width(), preview::kMinimumMediaSide),
                 std::max(media.height(), preview::kMinimumMediaSide) + preview::kControlRowHeight);
}

void CPreviewControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutControls();
    // An open client is told its new rectangle, as it was given the old one in openMedia().
    if (m_current && m_open) {
        const QRect video = videoRect();
        m_current->SetVideoRect(video.x(), video.y(), video.width(), video.height());
    }
}

void CPreviewControl::layoutControls()
{
    // Resize events can arrive while Create is still under way, before there are controls to
    // place.
    if (!m_buttons.back())
        return;
    const int top = height() - preview::kControlRowHeight;
    m_slider->move(0, top);
    m_slider->SetLength(width());
    m_buttonRowHeight = 0;
    m_minimumWidth = 0;
    // The summed width also feeds minimumSizeHint(), hence the updateGeometry() below.
    for (const CBmpButton* b : m_buttons) {
        m_buttonRowHeight = std::max(m_buttonRowHeight, b->height());
        m_minimumWidth += b->width();
    }
    updateGeometry();
    // Three buttons 30 wide in a pane of 200 start at 55, 85 and 115. If the pane is narrower than
    // the row, x is negative and the row overhangs both sides alike.
    int x = (width() - m_minimumWidth) / 2;
    const bool reversed = property("rightToLeft").toBool();
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        CBmpButton* b = m_buttons[reversed ? m_buttons.size() - 1 - i : i];
        b->move(x, top + m_slider->height());
        x += b->width();
    }
}

QSize CPreviewControl::minimumSizeHint() const
{
    return QSize(std::max(m_minimumWidth, preview::kMinimumMediaSide),
                 preview::kMinimumMediaSide + preview::kControlRowHeight);
}

QRect CPreviewControl::videoRect() const
{
    return preview::videoRect(size(), m_mediaSize);
}

QRect CPreviewControl::infoRect() const
{
    // The information takes what the slider and the buttons leave of the control row, down to a
    // height of zero.
    const int top = height() - preview::kControlRowHeight + (m_slider ? m_slider->height() : 0) + m_buttonRowHeight;
    return QRect(0, top, width(), std::max(height() - top, 0));
}

// Closes the present file, then offers the new one to the clients in turn until one opens it. On
// failure the pane shows a message in place of the picture, and the size line stays.
bool CPreviewControl::LoadFile(const QString& path)
{
    m_mediaSize = QSize();
    m_durationMs = 0;
    m_positionMs = 0;
    m_kind = ElementKind::Ref;
    if (m_current) {
        // Close() works on m_current, so the pointer is cleared afterwards. It also empties the
        // size text, which is why that is set further down.
        Close();
        m_current = nullptr;
    }
    // A file whose size cannot be read shows none, rather than the size of the file before.
    const QFileInfo file(path);
    m_sizeText = file.isFile() ? preview::sizeText(static_cast<std::uint64_t>(file.size()),
                                                   {text(kGigabytesFormat), text(kMegabytesFormat),
                                                    text(kKilobytesFormat), text(kBytesFormat)})
                               : QString();
    // Patterns are "*.ext;": an extension matches only as a whole.
    const QString suffix = file.suffix().toLower();
    const QString pattern = QStringLiteral("*.") + suffix + u';';
    bool opened = false;
    for (CModuleHelper* client : m_clients) {
        // "Clip.MP3" looks for "*.mp3;", while "a.mp" looks for "*.mp;" and does not match it. The
        // search is case-sensitive, so filters must use lower case and end each pattern with a
        // semicolon. A name without an extension is tried with every client.
        if (!suffix.isEmpty() && !client->filter().contains(pattern))
            continue;
        if (openMedia(path, *client)) {
            m_current = client;
            opened = true;
            break;
        }
    }
    m_messageText = opened ? QString() : text(kNoClientText);
    m_open = opened;
    update();
    return opened;
}

// Opens `path` with one client. On either failure the owner window is withdrawn, and a client that
// had opened is closed again, so LoadFile can go on to the next.
bool CPreviewControl::openMedia(const QString& path, CModuleHelper& client)
{
    client.SetOwnerWindow(this);
    std::int32_t format = 0;
    std::int32_t status = 0;
    if (engines::failed(client.Open(path, format, status))) {
        client.SetOwnerWindow(nullptr);
        return false;
    }
    engines::MediaInfo info;
    if (engines::failed(client.GetMediaInfo(info))) {
        client.Close();
        client.SetOwnerWindow(nullptr);
        return false;
    }
    m_mediaSize = QSize(info.width, info.height);
    const QRect video = preview::videoRect(size(), m_mediaSize);
    client.SetVideoRect(video.x(), video.y(), video.width(), video.height());
    m_durationMs = info.durationMs;
    m_kind = preview::kindOf(format, info);
    m_positionMs = 0;
    m_seekable = preview::canSeek(format, info);
    // The engines here offer no title of their own.
    m_title = QFileInfo(path).fileName();
    // Set before attachVideoOutput(), which asks m_current for its video output.
    m_current = &client;
    attachVideoOutput();
    if (m_slider) {
        // Dragging needs both a known duration and a format that can seek.
        m_slider->EnableInput(m_durationMs > 0 && m_seekable);
        // The slider takes an int, so a duration of 3,000,000,000 ms is capped at 2,147,483,647.
        // An unknown duration leaves the range alone.
        if (m_durationMs > 0)
            m_slider->SetRange(0, static_cast<int>(std::min<std::uint32_t>(m_durationMs, INT32_MAX)));
        m_slider->SetPos(0);
    }
    update();
    return true;
}

void CPreviewControl::attachVideoOutput()
{
    detachVideoOutput();
    if (!m_current || engines::failed(m_current->QueryInterface(m_video)))
        return;
    // The listener holds a guarded pointer, so a frame reported after the pane is gone does
    // nothing. Otherwise just the video area is repainted.
    QPointer<CPreviewControl> self(this);
    m_video->setFrameListener([self] {
        if (self)
            self->update(self->videoRect());
    });
}

void CPreviewControl::detachVideoOutput()
{
    // The listener is cleared before the reference is dropped, so that an output still held
    // elsewhere stops calling this pane.
    if (m_video)
        m_video->setFrameListener({});
    m_video.reset();
}

void CPreviewControl::Play()
{
    if (!m_current) {
        m_playing = false;
        return;
    }
    std::int32_t status = 0;
    // A failed start leaves m_playing as it was.
    if (engines::succeeded(m_current->Play(1, status)))
        m_playing = true;
}

void CPreviewControl::Pause()
{
    // The flag is cleared only when the client has really paused; a failure keeps the pane in its
    // playing state.
    if (m_playing && m_current && engines::succeeded(m_current->Pause()))
        m_playing = false;
}

void CPreviewControl::Stop()
{
    if (m_current) {
        m_current->Stop();
        // The seek comes before the repaint, so the picture is redrawn for the start of the file.
        m_current->Seek(0);
        m_current->Repaint();
    }
    m_playing = false;
    m_positionMs = 0;
    update(infoRect());
    if (m_slider)
        m_slider->SetPos(0);
}

void CPreviewControl::Close()
{
    // The work is done once per opened file; a repeated call just repaints. m_current is left set,
    // and LoadFile clears it.
    if (m_open) {
        m_playing = false;
        // Frames are cut off before the client stops and closes.
        detachVideoOutput();
        if (m_current) {
            m_current->Stop();
            m_current->Close();
            m_current->SetOwnerWindow(nullptr);
        }
        if (m_slider) {
            m_slider->SetPos(0);
            m_slider->EnableInput(false);
        }
        m_mediaSize = QSize();
        // A closed pane shows no times of the file it had.
        m_durationMs = 0;
        m_positionMs = 0;
        m_title.clear();
        m_sizeText.clear();
    }
    m_open = false;
    update();
}

void CPreviewControl::onCommand(unsigned id)
{
    switch (id) {
    case kPlay:
        return Play();
    case kPause:
        return Pause();
    case kStop:
        return Stop();
    default:
        return;
    }
}

bool CPreviewControl::event(QEvent* event)
{
    // Engine notifications are recognised by their C++ class, not by event type; other events go
    // on to QWidget.
    if (auto* notification = dynamic_cast<EngineNotification*>(event)) {
        onEngineNotification(notification->message(), notification->wParam());
        return true;
    }
    return QWidget::event(event);
}

// The engine's side of stopping: resets the pane as Stop() does, but does not seek the client to
// the start.
void CPreviewControl::showStopped()
{
    m_playing = false;
    m_positionMs = 0;
    update(infoRect());
    if (m_current) {
        m_current->Stop();
        m_current->Repaint();
    }
    if (m_slider)
        m_slider->SetPos(0);
}

void CPreviewControl::onEngineNotification(int message, std::uintptr_t wParam)
{
    switch (message) {
    case engines::UM_PLAYER_POSITION:
        // wParam may be wider than 32 bits, so it is capped rather than cut off: 5,000,000,000
        // becomes 4,294,967,295, and the slider then gets at most 2,147,483,647.
        m_positionMs = static_cast<std::uint32_t>(std::min<std::uintptr_t>(wParam, UINT32_MAX));
        update(infoRect());
        if (m_slider)
            m_slider->SetPos(static_cast<int>(std::min<std::uint32_t>(m_positionMs, INT32_MAX)));
        return;
    case engines::UM_PLAYER_STATE: {
        // The message is taken only as a sign of change; the state is asked from the client, and
        // any state but stopped is ignored.
        std::int32_t state = 0;
        if (m_current && engines::succeeded(m_current->GetState(state)) &&
            state == static_cast<std::int32_t>(PlayerState::Stopped))
            showStopped();
        return;
    }
    case engines::UM_PLAYER_STOPPED:
        showStopped();
        return;
    default:
        return;
    }
}

// A drag runs begin, positions, end. Playback pauses at the beginning, seeks are thinned out
// during the drag, and the end seeks once more and resumes what was playing.
void CPreviewControl::onSlider(int message, int position)
{
    switch (message) {
    case UM_SLIDER_BEGIN:
        m_seekAllowed = true;
        // Saved before Pause(), which clears m_playing.
        m_resume = m_playing;
        if (m_playing)
            Pause();
        return;
    case UM_SLIDER_POS:
        if (!m_seekAllowed)
            return;
        // Each seek uses up the permission and the next tick restores it. Of the positions 100,
        // 120 and 140 arriving between two ticks, only 100 is sought.
        m_seekAllowed = false;
        // The ticks start with the first seek of a drag and run until its end, so they are not
        // restarted for later positions.
        if (!m_throttleRunning) {
            m_throttleRunning = true;
            m_throttle->startTicks(kSeekThrottleMs, [this] { m_seekAllowed = true; });
        }
        if (m_current)
            m_current->Seek(position);
        return;
    case UM_SLIDER_END:
        m_throttle->stopTicks();
        m_throttleRunning = false;
        m_seekAllowed = false;
        // This seek ignores the throttle, so the release position is reached even if the last
        // moves were skipped. It precedes Play(), so playback resumes from there.
        if (m_current)
            m_current->Seek(position);
        if (m_resume)
            Play();
        return;
    default:
        return;
    }
}

// Title, times and size on separate lines, leaving out what is unknown: without a duration, the
// size follows the title directly.
QString CPreviewControl::infoText() const
{
    QString info;
    if (!m_title.isEmpty())
        info += m_title + u'\n';
    if (m_durationMs != 0)
        info += preview::positionLine(m_positionMs, m_durationMs) + u'\n';
    info += m_sizeText;
    return info;
}

void CPreviewControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor display = colour(m_displayColour);
    const QColor control = colour(m_controlColour);
    const QRect area(0, 0, width(), std::max(height() - preview::kControlRowHeight, 0));
    // Media without a width or height, such as sound, takes the other branch.
    if (!m_mediaSize.isEmpty()) {
        const QRect video = videoRect();
        painter.fillRect(QRect(0, video.top(), video.left(), video.height()), display);
        // QRect::right() is the last pixel inside. For a video at 40, 320 wide, in a pane of 400
        // it is 359, so the strip starts at 360 and is 40 wide.
        painter.fillRect(QRect(video.right() + 1, video.top(), width() - video.right() - 1, video.height()), display);
        const QImage frame = m_video ? m_video->currentFrame() : QImage();
        // Until a frame arrives, or when the client offers no video output, the video area shows
        // the display colour.
        if (frame.isNull())
            painter.fillRect(video, display);
        else
            painter.drawImage(video, frame);
        painter.fillRect(QRect(0, video.bottom() + 1, width(), height() - video.bottom() - 1), control);
    } else {
        painter.fillRect(area, display);
        // The failure message takes precedence over the sound picture.
        if (!m_messageText.isEmpty()) {
            // The margins apply only above a width of 62: an area of 200 leaves 188 for the text,
            // while one of 60 is used whole.
            const QRect block = area.width() > 2 * kTextMargin + 50 ? area.adjusted(kTextMargin, 0, -kTextMargin, 0) : area;
            painter.setFont(m_font);
            painter.setPen(Qt::black);
            painter.drawText(block, Qt::AlignCenter | Qt::TextWordWrap, m_messageText);
        } else if (m_kind == ElementKind::Audio && !m_soundPicture.isNull()) {
            painter.drawImage(area, m_soundPicture);
        }
        painter.fillRect(QRect(0, area.bottom() + 1, width(), height() - area.height()), control);
    }
    painter.setFont(m_font);
    painter.setPen(Qt::black);
    // Drawn last, over the control colour filled by either branch.
    painter.drawText(infoRect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, infoText());
}
