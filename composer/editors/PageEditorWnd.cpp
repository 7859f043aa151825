// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/editors/PageEditorWnd.h"

#include "composer/app/ZintroApp.h"
#include "composer/dialogs/ComposerConversionUi.h"
#include "composer/dialogs/internal/DialogResources.h"
#include "composer/editors/PageWriter.h"
#include "message/document/ErrorReporting.h"
#include "message/document/MMSController.h"
#include "message/media/ExtensionFilter.h"
#include "message/media/MediaConverter.h"
#include "message/media/ModuleHelper.h"
#include "message/smil/EditorCapability.h"
#include "message/smil/Region.h"
#include "message/smil/RootLayout.h"
#include "message/smil/SmilLayout.h"
#include "platform/engines/ConverterEngine.h"
#include "platform/engines/MediaEngine.h"
#include "platform/suite/BitmapUtil.h"
#include "platform/suite/MessageBoxTypes.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>
#include <climits>

using namespace pageeditor;

namespace {

// Lets the user edit one page on a scaled phone screen with a text slot, a slot for picture or
// video, and a sound row. Create builds the controls from the layout's regions and fills m_state
// from the page. Commands, drops and typing then change m_state, and the slots and tool buttons
// are refreshed to match. PrepareMedia fits the chosen files into the message and must run before
// ApplyToPage, which writes m_state to the page. A playing sound holds an engine, so it is stopped
// before a file is chosen, measured or prepared.
constexpr std::uint32_t kPictureOrVideoCaption = 61317;
constexpr std::uint32_t kPictureCaption = 61231;
constexpr std::uint32_t kTextCaption = 61233;
constexpr std::uint32_t kSoundCaption = 61232;
constexpr std::uint32_t kPictureFilter = 61234;
constexpr std::uint32_t kVideoFilter = 61289;
constexpr std::uint32_t kSoundFilter = 61235;
constexpr std::uint32_t kTooLargeForMessage = 61336; // "%s" is the file's name

constexpr std::uint32_t kPlayPng = 192;
constexpr std::uint32_t kStopPng = 196;
constexpr std::uint32_t kVideoPlaceholderPng = 214;

constexpr int kBackgroundColour = 3;
constexpr int kCanvasColour = 6;
constexpr ColorRef kSoundSlotColour = 0xF08080;
constexpr ColorRef kWhite = 0xFFFFFF;
constexpr int kShadow = 3;
// The sound row starts this far in from the client's left and ends this far before its right.
constexpr int kSoundRowLeft = 12;
// Room for the play button's 32 pixels and 12 free ones, as on the left.
constexpr int kSoundRowRightGap = 44;

QColor colourOf(ColorRef colour)
{
    // Red is the lowest byte: 0xF08080 has red 0x80, green 0x80 and blue 0xF0.
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

QRect toQRect(const Rect& r)
{
    // Rect's right and bottom lie just outside the area, QRect's corners inside it. Left 0 and
    // right 176 give a QRect 176 wide.
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// passThrough holds further sound types, which count only when the class allows other audio.
struct Lists {
    QString video, audio, passThrough, image;
};

Lists extensionLists()
{
    Lists lists;
    CMMSController::GetSupportedExtensions(&lists.video, &lists.audio, &lists.passThrough, &lists.image);
    return lists;
}

// The first name whose extension is a whole entry of `list`.
QString findFileByExtension(const QStringList& files, const QString& list)
{
    for (const QString& file : files) {
        if (listHasExtension(list, lowerExtension(file)))
            return file;
    }
    return {};
}

// "text|patterns|text|patterns||" as the desktop file dialog's filters.
QStringList desktopFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Goes by pairs of text and patterns; the empty part before the closing bars ends the list.
    // "Pictures|*.jpg;*.png||" becomes the single filter "Pictures (*.jpg *.png)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

// A src names a file of the temporary folder; one that tries to name a path stays inside it.
QString baseName(const QString& src)
{
    return QFileInfo(src).fileName();
}

const CEditorCapability& capability()
{
    return CEditorCapability::Current();
}

bool classAllows(ElementKind kind)
{
    // Any limit but 0 counts as allowed, a negative one too.
    return capability().GetPageTypeLimit(kind) != 0;
}

} // namespace

CPageEditorWnd::CPageEditorWnd(PageEditorServices services) : m_services(std::move(services))
{
    // m_ownConversion owns the fallback. A caller's object is not taken over, so it has to outlive
    // this window.
    if (!m_services.conversion) {
        m_ownConversion = std::make_unique<ComposerConversionUi>();
        m_services.conversion = m_ownConversion.get();
    }
}

CPageEditorWnd::~CPageEditorWnd()
{
    StopSound();
    // Children that lose the focus while they go must reach neither this half-gone window nor
    // the dialog.
    blockSignals(true);
    for (QObject* child : children())
        child->removeEventFilter(this);
}

void CPageEditorWnd::SetAudioModules(CModuleHelper* soundAndVideo, CModuleHelper* midi)
{
    // A playing sound holds one of the old engines, so it is closed before the pointers change.
    StopSound();
    m_soundEngine = soundAndVideo;
    m_midiEngine = midi;
}

QString CPageEditorWnd::temporaryFolder() const
{
    CZintroApp* app = zintroApp();
    return app ? app->GetTempFolder() : QString();
}

// --- creation

bool CPageEditorWnd::Create(QWidget* parent, QPoint topLeft)
{
    setParent(parent);
    setProperty("controlId", unsigned(kEditorWindow));
    // The phone screen reads left to right whatever the language.
    setLayoutDirection(Qt::LeftToRight);
    setAcceptDrops(true);
    move(topLeft);
    show();
    const CSmilLayout* layout = m_document ? m_document->GetCurrentLayout() : nullptr;
    const CRootLayout* root = layout ? layout->GetRootLayout() : nullptr;
    m_zoomTextHeight = QFontMetrics(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).height();
    if (root)
        m_root = QSize(root->GetWidth(), root->GetHeight());
    m_layout = calcLayout(m_root, m_zoomTextHeight);
    // CreateControls and LoadPage use m_layout and m_page without checks of their own, so neither
    // may run without them.
    if (!m_layout || !m_page)
        return false;
    resize(m_layout->windowSize);
    m_canvas = m_layout->canvas;
    // The order matters: LoadPage fills the slots made here, and LayoutCanvas gives the sound row
    // its place, which it is created without.
    CreateControls();
    LoadPage();
    LayoutCanvas();
    return true;
}

void CPageEditorWnd::CreateControls()
{
    const CSmilLayout* layout = m_document->GetCurrentLayout();
    const CRootLayout* root = layout->GetRootLayout();
    ColorRef rootColour = root->GetBackgroundColor();
    // A root without a colour is white, and a region without one takes the root's.
    if (rootColour == kColorNotSet)
        rootColour = kWhite;
    const Rect rootRect{0, 0, m_root.width(), m_root.height()};
    const QPoint margins(m_layout->horizontalMargin, m_layout->verticalMargin);
    // These values stay when the layout has no region of that name.
    m_textColour = m_imageColour = rootColour;
    for (const CRegion* region = layout->GetNextRegion(nullptr); region; region = layout->GetNextRegion(region)) {
        // Regions are resolved against the unscaled root and then moved by the margins, because
        // the controls are placed in the window's coordinates, not the canvas's.
        const QRect rect = toQRect(region->GetRect(rootRect)).translated(margins);
        const ColorRef colour = region->GetBackgroundColor() == kColorNotSet ? rootColour : region->GetBackgroundColor();
        if (region->GetID() == u"Text") {
            m_textRegion = region;
            m_unscaledText = m_textRect = rect;
            m_textColour = colour;
        } else if (region->GetID() == u"Image") {
            m_imageRegion = region;
            m_unscaledPicture = m_pictureRect = rect;
            m_imageColour = colour;
            m_imageFit = region->GetFit();
        }
    }

    const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    m_pictureSlot.Create(pictureCaption(), 0, m_pictureRect, this, kPicture);
    m_textSlot.Create(dialogText(kTextCaption), 0, m_textRect, this, kText);
    m_textEditor = new QPlainTextEdit(this);
    m_textEditor->setProperty("controlId", unsigned(kText));
    m_textEditor->setGeometry(m_textRect);
    // Tab moves on to the next control instead of going into the text.
    m_textEditor->setTabChangesFocus(true);
    m_textEditor->hide();
    // Stays hidden until the page brings a text or the user opens the editor; until then the text
    // slot's button stands in the same rectangle.
    m_textEditor->setEnabled(false);
    m_textEditor->installEventFilter(this);
    connect(m_textEditor, &QPlainTextEdit::textChanged, this, &CPageEditorWnd::LimitText);
    m_soundSlot.Create(dialogText(kSoundCaption), 0, QRect(), this, kSound);
    m_playButton.Create(QString(), CCustomButton::kBitmapStyle, QRect(), this, kPlay);
    for (QWidget* control : std::initializer_list<QWidget*>{&m_pictureSlot, &m_textSlot, m_textEditor, &m_soundSlot, &m_playButton})
        control->setFont(font);
    for (CCustomButton* slot : {&m_pictureSlot, &m_textSlot, &m_soundSlot, &m_playButton})
        slot->installEventFilter(this);
    connect(&m_pictureSlot, &QPushButton::clicked, this, [this] { OnCommand(kPicture); });
    connect(&m_textSlot, &QPushButton::clicked, this, [this] { OnCommand(kText); });
    connect(&m_soundSlot, &QPushButton::clicked, this, [this] { OnCommand(kSound); });
    connect(&m_playButton, &QPushButton::clicked, this, [this] { OnCommand(kPlay); });

    // The text may not outgrow the class, nor the room the message has left.
    const int maxText = capability().GetMaxTextLength() < 0 ? INT_MAX : capability().GetMaxTextLength();
    // A negative class maximum means no limit, hence INT_MAX.
    m_textLimit = maxText;
    const std::uint64_t estimate = m_document->EstimateMessageSize();
    // A negative maximum counts as 0, which no estimate can be below, so it sets no bound. With a
    // class limit of 1000, a maximum of 30000 and an estimate of 29400, the text may have 600
    // characters. The smaller value is found in 64 bits and is at most maxText, so it fits an int.
    const auto maxSize = static_cast<std::uint64_t>(std::max(0, capability().GetMaxMessageSize()));
    if (estimate < maxSize)
        m_textLimit = int(std::min<std::uint64_t>(std::uint64_t(maxText), maxSize - estimate));

    m_pictureSlot.SetBkColor(m_imageColour);
    m_textSlot.SetBkColor(m_textColour);
    m_soundSlot.SetBkColor(kSoundSlotColour);
    const ResourceModule* graphics = zintroApp() ? zintroApp()->graphicsModule() : nullptr;
    CKBitmapUtil pictures;
    // Copied into the members, since `pictures` ends with this method. A picture that does not
    // load leaves its member as it was.
    if (const QImage* play = pictures.KLoadBitmap(graphics, kPlayPng))
        m_playImage = *play;
    if (const QImage* stop = pictures.KLoadBitmap(graphics, kStopPng))
        m_stopImage = *stop;
    if (const QImage* placeholder = pictures.KLoadBitmap(graphics, kVideoPlaceholderPng))
        m_videoPlaceholder = *placeholder;
    m_playButton.SetBitmap(m_playImage);

    // What the class forbids is hidden and disabled here and also switched off on the tool bar.
    if (!classAllows(ElementKind::Text)) {
        m_textSlot.hide();
        m_textSlot.setEnabled(false);
        emit enableToolButton(kText, false);
    }
    if (!classAllows(ElementKind::Audio)) {
        for (CCustomButton* control : {&m_soundSlot, &m_playButton}) {
            control->hide();
            control->setEnabled(false);
        }
        emit enableToolButton(kSound, false);
    }
    // One slot serves pictures and videos, so it goes only when neither is allowed; their tool
    // buttons are switched off separately.
    if (!classAllows(ElementKind::Img) && !classAllows(ElementKind::Video)) {
        m_pictureSlot.hide();
        m_pictureSlot.setEnabled(false);
    }
    if (!classAllows(ElementKind::Img))
        emit enableToolButton(kPicture, false);
    if (!classAllows(ElementKind::Video))
        emit enableToolButton(kVideo, false);
    UpdateButtons();
}

void CPageEditorWnd::LoadPage()
{
    const PageWriter page(*m_document, *m_page);
    const QString folder = temporaryFolder();
    // A sound without a src leaves the slot empty. Otherwise its file is looked for in the
    // temporary folder under the bare name.
    if (const CElement* sound = page.sound(); sound && !sound->GetAttribute(ElementAttribute::Src).isEmpty()) {
        m_state.soundPath = folder + baseName(sound->GetAttribute(ElementAttribute::Src));
        ShowAudioName(m_state.soundPath);
    }
    if (const CElement* visual = page.visual()) {
        m_state.visualKind = visual->GetKind();
        if (!visual->GetAttribute(ElementAttribute::Src).isEmpty())
            m_state.visualPath = folder + baseName(visual->GetAttribute(ElementAttribute::Src));
        if (m_state.visualKind == ElementKind::Video)
            ShowVideoSlot(m_state.visualPath);
        else
            ShowImage(m_state.visualPath);
        // The loaded visual counts as the newest change until the user changes a slot; a loaded
        // sound is not recorded.
        m_state.changes.record(m_state.visualKind);
    }
    if (const CElement* text = page.text()) {
        // The limit holds back typing, never a text the page already has.
        m_textLimit = std::max(m_textLimit, int(text->GetText().size()));
        // Must follow the raising of the limit: setPlainText fires textChanged, and LimitText
        // would cut the text to the old limit.
        m_textEditor->setPlainText(text->GetText());
        // Stored from the page, because LimitText has put the widget's version of the text there.
        m_state.text = text->GetText();
        m_textEditor->show();
        m_textEditor->setEnabled(true);
        m_textSlot.hide();
        m_textSlot.setEnabled(false);
    }
    UpdateButtons();
}

QString CPageEditorWnd::pictureCaption() const
{
    // On a restricted class the caption stops naming video once a sound is set; UpdateButtons
    // refreshes it for an empty slot.
    return dialogText(canAddVideo() ? kPictureOrVideoCaption : kPictureCaption);
}

bool CPageEditorWnd::canAddVideo() const
{
    return pageeditor::canAddVideo(capability(), !m_state.soundPath.isEmpty());
}

bool CPageEditorWnd::canAddAudio() const
{
    return pageeditor::canAddAudio(capability(), !m_state.visualPath.isEmpty(), m_state.visualKind);
}

void CPageEditorWnd::UpdateButtons()
{
    emit enableToolButton(kVideo, canAddVideo());
    // A filled slot keeps its picture or file name.
    if (m_state.visualPath.isEmpty())
        ShowCaption(m_pictureSlot, pictureCaption());
    // In a restricted class a video shuts the whole sound row. The play button needs a file as
    // well.
    const bool sound = canAddAudio();
    emit enableToolButton(kSound, sound);
    m_soundSlot.setEnabled(sound);
    m_playButton.setEnabled(sound && !m_state.soundPath.isEmpty());
}

// --- layout and painting

void CPageEditorWnd::resizeEvent(QResizeEvent*)
{
    LayoutCanvas();
}

void CPageEditorWnd::LayoutCanvas()
{
    // Resize events can arrive before Create has worked out a layout.
    if (!m_layout)
        return;
    const QSize canvas = fitCanvas(m_root, size(), *m_layout, m_zoomTextHeight);
    // A window too small for the margins, zoom text and sound row keeps its last arrangement.
    if (canvas.isEmpty())
        return;
    m_canvas = QRect(QPoint(m_layout->horizontalMargin, m_layout->verticalMargin), canvas);
    // fitCanvas keeps the aspect ratio, so the width gives the scale for both directions: 352 for
    // a root of 176 is 2, shown as 200%.
    const double scale = double(canvas.width()) / m_root.width();
    m_zoomText = pageeditor::zoomText(scale);
    const QPoint margins = m_canvas.topLeft();
    // Each layout starts from the region or the unscaled rectangle, not from the last result, so
    // rounding does not add up over many resizes.
    const auto scaled = [&](const CRegion* region, const QRect& unscaled) {
        if (region)
            return toQRect(region->GetScaledRect(m_root, scale)).translated(margins);
        // The margins do not grow with the canvas, so they come off before scaling and go back on
        // after it. With a margin of 32 and a scale of 2, x = 42 becomes 10, then 20, then 52.
        const QRect r = unscaled.translated(-margins);
        return QRect(int(r.x() * scale), int(r.y() * scale), int(r.width() * scale), int(r.height() * scale)).translated(margins);
    };
    m_textRect = scaled(m_textRegion, m_unscaledText);
    m_pictureRect = scaled(m_imageRegion, m_unscaledPicture);
    m_textSlot.setGeometry(m_textRect);
    // A resize inside Create can come before CreateControls has made the text editor.
    if (m_textEditor)
        m_textEditor->setGeometry(m_textRect);
    m_pictureSlot.setGeometry(m_pictureRect);
    // The row starts below the canvas's shadow with 4 pixels between. With the canvas's last line
    // at 155 and a zoom text 16 high it runs from 163 to 195.
    m_soundRect = QRect(QPoint(kSoundRowLeft, m_canvas.bottom() + 1 + kShadow + 4),
                        QPoint(width() - kSoundRowRightGap - 1, m_canvas.bottom() + kSoundRowHeight - m_zoomTextHeight / 2));
    m_playRect = QRect(m_soundRect.right() + 1, m_soundRect.top(), kPlayButtonWidth, m_soundRect.height());
    m_soundSlot.setGeometry(m_soundRect);
    m_playButton.setGeometry(m_playRect);
    update();
}

void CPageEditorWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const CZintroApp* app = zintroApp();
    painter.fillRect(rect(), colourOf(app ? app->GetColor(kBackgroundColour) : 0xF6F1EE));
    if (!m_layout)
        return;
    const QColor black(Qt::black);
    // The shadow is drawn before the canvas, which covers all but its right and bottom edges.
    painter.fillRect(m_canvas.translated(kShadow, kShadow), black);
    painter.fillRect(m_canvas, colourOf(app ? app->GetColor(kCanvasColour) : 0xDCD0C8));
    painter.setPen(black);
    // A one pixel outline reaches one pixel past the rectangle given to drawRect, so the rectangle
    // is made smaller to keep it on the canvas.
    painter.drawRect(m_canvas.adjusted(0, 0, -1, -1));
    // One shadow serves the sound slot and the play button, which stand side by side. A row hidden
    // for its class gets none.
    if (m_soundSlot.isVisible())
        painter.fillRect(m_soundRect.united(m_playRect).translated(kShadow, kShadow), black);
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect zoom(0, height() - m_zoomTextHeight - 2, width() - 4, m_zoomTextHeight);
    painter.drawText(zoom, Qt::AlignRight | Qt::AlignVCenter, m_zoomText);
}

// --- showing media

void CPageEditorWnd::ShowCaption(CCustomButton& slot, const QString& caption)
{
    slot.SetBitmap(QImage());
    if (slot.style() & CCustomButton::kBitmapStyle)
        restyle(slot, 0);
    slot.setText(caption);
}

void CPageEditorWnd::ShowPicture(CCustomButton& slot, const QImage& picture, FitMode fit)
{
    if (!(slot.style() & CCustomButton::kBitmapStyle))
        restyle(slot, CCustomButton::kBitmapStyle);
    // Set after any restyling, so that the picture goes to the button as it was created again.
    slot.SetBitmap(picture);
    slot.SetFitMode(fit);
}

void CPageEditorWnd::restyle(CCustomButton& slot, std::uint32_t style)
{
    // The button takes its style only when it is created; creating it again keeps its place.
    const bool hidden = slot.isHidden();
    slot.Create(slot.text(), style, slot.geometry(), this, slot.property("controlId").toUInt());
    // Puts back the visibility read above, so a slot hidden for its class stays hidden.
    slot.setHidden(hidden);
}

void CPageEditorWnd::ShowImage(const QString& path)
{
    // An empty path leaves the kind alone and lets UpdateButtons bring the caption back;
    // RemoveFocused and PrepareMedia show an emptied slot this way.
    if (!path.isEmpty()) {
        CKBitmapUtil loader;
        // A file that does not load still counts as the page's picture and shows its name.
        if (const QImage* picture = loader.KLoadBitmap(path))
            ShowPicture(m_pictureSlot, *picture, m_imageFit);
        else
            ShowCaption(m_pictureSlot, QFileInfo(path).fileName());
        // Must be set before UpdateButtons, which asks canAddAudio and so reads the kind.
        m_state.visualKind = ElementKind::Img;
    }
    UpdateButtons();
}

void CPageEditorWnd::ShowVideoSlot(const QString& path)
{
    if (m_videoPlaceholder.isNull())
        ShowCaption(m_pictureSlot, QFileInfo(path).fileName());
    else
        ShowPicture(m_pictureSlot, m_videoPlaceholder, FitMode::Meet);
    // Unlike ShowImage this does not refresh the buttons; the callers do so afterwards.
    m_state.visualKind = ElementKind::Video;
}

void CPageEditorWnd::ShowAudioName(const QString& path)
{
    m_soundSlot.setText(path.isEmpty() ? dialogText(kSoundCaption) : QFileInfo(path).fileName());
    // Looks at the path alone. The callers run UpdateButtons later, which also asks whether the
    // page may have sound.
    m_playButton.setEnabled(!path.isEmpty());
}

// --- commands

void CPageEditorWnd::OnCommand(unsigned id)
{
    switch (id) {
    case kText:
        OpenTextEditor();
        break;
    // Both commands fill the same slot; the id decides which file filter is selected first.
    case kPicture:
    case kVideo:
        InsertVisual(id);
        break;
    case kSound:
        InsertSound();
        break;
    case kPlay:
        TogglePlay();
        break;
    case kRemove:
        RemoveFocused();
        break;
    default:
        break;
    }
}

void CPageEditorWnd::OpenTextEditor()
{
    if (!m_textEditor || !classAllows(ElementKind::Text))
        return;
    m_textEditor->show();
    m_textEditor->setEnabled(true);
    // Unset means the editor was never opened. From here on even an empty text counts as the
    // user's own.
    if (!m_state.text)
        m_state.text = m_textEditor->toPlainText();
    // The editor takes the focus before the slot is hidden, as Qt moves the focus on when the
    // widget holding it is hidden.
    m_textEditor->setFocus();
    m_textEditor->selectAll();
    m_textSlot.hide();
    m_textSlot.setEnabled(false);
}

void CPageEditorWnd::LimitText()
{
    QString text = m_textEditor->toPlainText();
    if (text.size() > m_textLimit) {
        // setPlainText would fire textChanged and enter this method again.
        const QSignalBlocker block(m_textEditor);
        text.truncate(m_textLimit);
        m_textEditor->setPlainText(text);
        // setPlainText puts the cursor at the start; without this, typing at the limit would go on
        // in front of the text.
        m_textEditor->moveCursor(QTextCursor::End);
    }
    m_state.text = text;
}

QString CPageEditorWnd::ChooseFile(const QString& filter, int initialFilter)
{
    // Both insert commands come through here, so a playing sound has ended before its path can be
    // replaced.
    StopSound();
    // A supplied chooser gets the filter in its bar-separated form and takes the place of the
    // desktop dialog.
    if (m_services.chooseFile)
        return m_services.chooseFile(filter, initialFilter);
    const QStringList filters = desktopFilters(filter);
    QString selected = filters.value(initialFilter);
    return QFileDialog::getOpenFileName(this, QString(), QString(), filters.join(QStringLiteral(";;")), &selected);
}

void CPageEditorWnd::InsertVisual(unsigned command)
{
    const Lists lists = extensionLists();
    QString filter = dialogText(kPictureFilter) + lists.image;
    QString videoPart;
    if (canAddVideo()) {
        videoPart = dialogText(kVideoFilter) + lists.video;
        filter += QLatin1Char('|') + videoPart;
    }
    filter += QStringLiteral("||");
    // The video part follows the picture part, hence index 1. When no video may be added there is
    // no such part and the picture filter is selected.
    const QString path = ChooseFile(filter, command == kVideo && !videoPart.isEmpty() ? 1 : 0);
    // Cancelling the choice leaves the state and the slot as they were.
    if (path.isEmpty())
        return;
    if (command == kVideo)
        activateWindow();
    m_state.visualPath = path;
    // The extension decides here, while dropFiles asks the converter engine.
    if (listHasExtension(lists.video, lowerExtension(path)) && !videoPart.isEmpty())
        ShowVideoSlot(path);
    else
        ShowImage(path);
    // Reads the kind that ShowVideoSlot or ShowImage has just set, so it cannot come earlier.
    m_state.changes.record(m_state.visualKind);
    // Makes the new medium removable at once, without a click on its slot. The path has to be set
    // by now, as SetFocusedSlot looks at it.
    SetFocusedSlot(kPicture);
    UpdateButtons();
}

void CPageEditorWnd::InsertSound()
{
    if (!canAddAudio())
        return;
    const Lists lists = extensionLists();
    QString filter = dialogText(kSoundFilter) + lists.audio;
    if (capability().GetAllowOtherAudio())
        filter += lists.passThrough;
    filter += QStringLiteral("||");
    const QString path = ChooseFile(filter, 0);
    if (path.isEmpty())
        return;
    m_state.soundPath = path;
    ShowAudioName(path);
    SetFocusedSlot(kSound);
    m_state.changes.record(ElementKind::Audio);
    UpdateButtons();
}

void CPageEditorWnd::TogglePlay()
{
    if (m_playing) {
        StopSound();
        return;
    }
    if (m_state.soundPath.isEmpty())
        return;
    // Types on the audio list play through the sound engine, the rest through the MIDI engine.
    CModuleHelper* engine = listHasExtension(extensionLists().audio, lowerExtension(m_state.soundPath)) ? m_soundEngine : m_midiEngine;
    if (!engine)
        return;
    std::int32_t format = 0;
    std::int32_t status = 0;
    engine->SetOwnerWindow(this);
    // A sound has no picture to show, so the video area is a single pixel.
    engine->SetVideoRect(0, 0, 1, 1);
    // Play is tried only after Open has worked. If either fails the engine is closed and m_playing
    // stays null, so the button keeps its play picture.
    if (engines::failed(engine->Open(m_state.soundPath, format, status)) || engines::failed(engine->Play(1, status))) {
        engine->Close();
        return;
    }
    // Serves as the playing flag and as the engine that StopSound has to close, so it is set only
    // once the sound runs.
    m_playing = engine;
    m_playButton.SetBitmap(m_stopImage);
}

void CPageEditorWnd::StopSound()
{
    // Does nothing when no sound plays, so callers need not ask first.
    if (!m_playing)
        return;
    m_playing->Close();
    m_playing->SetOwnerWindow(nullptr);
    m_playing = nullptr;
    m_playButton.SetBitmap(m_playImage);
}

void CPageEditorWnd::RemoveFocused()
{
    switch (m_focusedSlot) {
    case kPicture:
        m_state.visualPath.clear();
        // Img stands for the whole visual slot here; withdraw treats a video the same way.
        m_state.changes.withdraw(ElementKind::Img);
        ShowImage(QString());
        break;
    case kText:
        if (m_textEditor) {
            m_textEditor->clear();
            m_textEditor->hide();
            m_textEditor->setEnabled(false);
        }
        // A set but empty text says that the user removed it; an unset one would say that the
        // editor was never opened.
        m_state.text = QString();
        m_textSlot.show();
        m_textSlot.setEnabled(true);
        break;
    case kSound:
        StopSound();
        m_state.soundPath.clear();
        m_state.changes.withdraw(ElementKind::Audio);
        ShowAudioName(QString());
        break;
    default:
        return;
    }
    SetFocusedSlot(0);
    UpdateButtons();
}

void CPageEditorWnd::SetFocusedSlot(unsigned slot)
{
    m_focusedSlot = slot;
    bool removable = false;
    // The text slot can be removed whatever it holds; the media slots need a path.
    if (slot == kText)
        removable = true;
    else if (slot == kPicture)
        removable = !m_state.visualPath.isEmpty();
    else if (slot == kSound)
        removable = !m_state.soundPath.isEmpty();
    emit enableToolButton(kRemove, removable);
}

bool CPageEditorWnd::eventFilter(QObject* watched, QEvent* event)
{
    // The play button counts as part of the sound slot, so the sound can also be removed while
    // that button has the focus.
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_textEditor)
            SetFocusedSlot(kText);
        else if (watched == &m_pictureSlot)
            SetFocusedSlot(kPicture);
        else if (watched == &m_soundSlot || watched == &m_playButton)
            SetFocusedSlot(kSound);
    } else if (event->type() == QEvent::FocusOut) {
        // Focus that only leaves with the window (a file dialog, a message box) comes back.
        const auto* focus = static_cast<QFocusEvent*>(event);
        if (focus->reason() != Qt::PopupFocusReason && focus->reason() != Qt::ActiveWindowFocusReason)
            SetFocusedSlot(0);
    } else if (event->type() == QEvent::KeyPress && watched == m_textEditor) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // The dialog answers this signal with reject. Returning true ends the key's way here,
            // so it does not reach the text editor.
            emit cancelRequested();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool CPageEditorWnd::event(QEvent* event)
{
    // The event only says that the player's state changed, so the state is asked for. A stop
    // closes the engine and brings the play picture back; other states are left alone.
    if (event->type() == static_cast<QEvent::Type>(engines::UM_PLAYER_STATE) && m_playing) {
        std::int32_t state = 0;
        if (!engines::failed(m_playing->GetState(state)) && state == std::int32_t(engines::PlayerState::Stopped))
            StopSound();
        return true;
    }
    return QWidget::event(event);
}

// --- media information

bool CPageEditorWnd::GetFileMediaInfo(const QString& path, std::uint32_t& durationMs, QSize& picture, ElementKind& kind)
{
    const auto& engine = m_services.converterEngine;
    std::int32_t format = 0;
    std::int32_t status = 0;
    // On failure the three results keep the caller's values, so callers set them beforehand.
    if (!engine || engines::failed(engine->Open(path, format, status)))
        return false;
    engines::MediaInfo info;
    const bool read = !engines::failed(engine->GetMediaInfo(info));
    if (read) {
        durationMs = info.durationMs;
        picture = QSize(info.width, info.height);
    }
    engine->Close();
    // The format came from Open and holds even when the media information could not be read.
    // durationMs is then still the caller's value, 0 for both callers, so format code 0 counts as
    // a still picture.
    kind = kindForFormat(format, durationMs);
    return read;
}

std::uint32_t CPageEditorWnd::GetMediaDuration(const QString& path)
{
    // The MIDI engine used for measuring may be the one that is playing, so it is freed first.
    StopSound();
    std::uint32_t duration = 0;
    if (listHasExtension(extensionLists().audio, lowerExtension(path))) {
        QSize picture;
        ElementKind kind = ElementKind::Ref;
        GetFileMediaInfo(path, duration, picture, kind);
    } else if (m_midiEngine) {
        std::int32_t format = 0;
        std::int32_t status = 0;
        m_midiEngine->SetOwnerWindow(this);
        if (!engines::failed(m_midiEngine->Open(path, format, status))) {
            engines::MediaInfo info;
            if (!engines::failed(m_midiEngine->GetMediaInfo(info)))
                duration = info.durationMs;
        }
        // Closed after a failed Open too, and the owner window is taken back in both cases.
        m_midiEngine->Close();
        m_midiEngine->SetOwnerWindow(nullptr);
    }
    // Stays 0 when there is no engine for the file or its information could not be read.
    return duration;
}

// --- fitting the media and writing the page back

CMediaConverter* CPageEditorWnd::MediaConverter()
{
    // Made on first use and then kept. Without a converter engine it stays null, which
    // hasConverter reports as false.
    if (!m_converter && m_services.converterEngine)
        m_converter = std::make_unique<CMediaConverter>(*m_services.conversion, temporaryFolder(),
                                                        extensionLists().passThrough, m_services.converterEngine);
    return m_converter.get();
}

bool CPageEditorWnd::hasConverter()
{
    CMediaConverter* converter = MediaConverter();
    return converter && converter->hasEngine();
}

MediaFitting::Outcome CPageEditorWnd::convert(const QString& path, std::uint32_t budget)
{
    CMediaConverter* converter = MediaConverter();
    // The converter is used without a check, so hasConverter must have returned true before.
    const int result = converter->Convert(path, budget);
    Outcome outcome{result, {}, 0};
    // An unchanged file keeps its own path, a converted one has the converter's output path. Any
    // other result goes back with an empty path and a duration of 0.
    if (result == kMediaConverted || result == kMediaUnchanged) {
        outcome.path = result == kMediaConverted ? converter->GetOutputPath() : path;
        outcome.durationMs = converter->GetDuration();
    }
    return outcome;
}

std::uint32_t CPageEditorWnd::measureDuration(const QString& path)
{
    return GetMediaDuration(path);
}

void CPageEditorWnd::showTooLarge(const QString& fileName)
{
    if (CZintroApp* app = zintroApp())
        app->messageBox(formatWithName(app->text(kTooLargeForMessage), fileName), mb::kOk | mb::kIconExclamation);
}

void CPageEditorWnd::showNoConverter()
{
    if (CZintroApp* app = zintroApp())
        ShowConversionError(*app, kMediaNoConverter);
}

void CPageEditorWnd::showFileError(FileErrorCause cause, const QString& path)
{
    if (CZintroApp* app = zintroApp())
        ShowFileError(*app, cause, path);
}

bool CPageEditorWnd::PrepareMedia()
{
    if (!m_document || !m_page)
        return false;
    // Qt stacks override cursors, so this needs its restore below; a return added in between would
    // leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    StopSound();
    // This window is passed as the preparer's helper: it supplies the conversion, the durations
    // and the messages to the user.
    PageMediaPreparer preparer(*this, temporaryFolder(), extensionLists().audio);
    const PageWriter page(*m_document, *m_page);
    // The media come first. When they are refused the text is not prepared at all.
    const bool prepared = preparer.prepareMedia(m_state, m_document->GetRemainingBytes()) &&
                          preparer.prepareText(m_state, page.text());
    QApplication::restoreOverrideCursor();
    // Slots the preparation emptied show so.
    if (m_state.visualPath.isEmpty())
        ShowImage(QString());
    if (m_state.soundPath.isEmpty())
        ShowAudioName(QString());
    UpdateButtons();
    return prepared;
}

void CPageEditorWnd::ApplyToPage()
{
    if (!m_document || !m_page)
        return;
    PageWriter(*m_document, *m_page).apply(m_state);
}

// --- drops

unsigned CPageEditorWnd::slotAt(QPoint position) const
{
    if (m_pictureSlot.isVisible() && m_pictureRect.contains(position))
        return kPicture;
    if (m_soundSlot.isVisible() && m_soundRect.united(m_playRect).contains(position))
        return kSound;
    // Button and editor take turns in this rectangle, so the visibility of one of them would not
    // settle it. dropText checks the class itself.
    if (m_textRect.contains(position))
        return kText;
    return 0;
}

bool CPageEditorWnd::acceptsFiles(const QStringList& files, QPoint position) const
{
    const Lists lists = extensionLists();
    // One usable file among those offered is enough; the others are ignored.
    const bool picture = (classAllows(ElementKind::Img) && !findFileByExtension(files, lists.image).isEmpty()) ||
                         (canAddVideo() && !findFileByExtension(files, lists.video).isEmpty());
    const bool sound = canAddAudio() &&
                       (!findFileByExtension(files, lists.audio).isEmpty() ||
                        (capability().GetAllowOtherAudio() && !findFileByExtension(files, lists.passThrough).isEmpty()));
    const unsigned slot = slotAt(position);
    // A usable file counts only over its own slot: a picture over the sound row is refused.
    return (picture && slot == kPicture) || (sound && slot == kSound);
}

bool CPageEditorWnd::dropFiles(const QStringList& files, QPoint position)
{
    if (!acceptsFiles(files, position))
        return false;
    const Lists lists = extensionLists();
    bool taken = false;
    if (slotAt(position) == kPicture) {
        // A picture wins over a video when both are dropped.
        QString file = classAllows(ElementKind::Img) ? findFileByExtension(files, lists.image) : QString();
        if (file.isEmpty() && canAddVideo())
            file = findFileByExtension(files, lists.video);
        if (!file.isEmpty()) {
            m_state.visualPath = file;
            std::uint32_t duration = 0;
            QSize picture;
            ElementKind kind = m_state.visualKind;
            // The engine's reading of the file decides the kind, not the extension; whatever is
            // not a video is shown as a picture.
            GetFileMediaInfo(file, duration, picture, kind);
            if (kind == ElementKind::Video)
                ShowVideoSlot(file);
            else
                ShowImage(file);
            m_state.changes.record(m_state.visualKind);
            taken = true;
        }
    } else {
        // acceptsFiles lets through only the picture and sound slots, so this is the sound slot.
        // The audio list is tried before the pass-through types.
        QString file = findFileByExtension(files, lists.audio);
        if (file.isEmpty() && capability().GetAllowOtherAudio())
            file = findFileByExtension(files, lists.passThrough);
        if (!file.isEmpty()) {
            // A drop does not go through ChooseFile, so the old sound is stopped here before its
            // path is replaced.
            StopSound();
            m_state.soundPath = file;
            ShowAudioName(file);
            m_state.changes.record(ElementKind::Audio);
            taken = true;
        }
    }
    UpdateButtons();
    return taken;
}

bool CPageEditorWnd::dropText(const QString& text, QPoint position)
{
    if (!classAllows(ElementKind::Text) || !m_textEditor || slotAt(position) != kText || text.isEmpty())
        return false;
    OpenTextEditor();
    // OpenTextEditor selects the whole text. Moving the cursor drops that selection, so the new
    // text is added at the end instead of replacing the old; LimitText then cuts what is too long.
    m_textEditor->moveCursor(QTextCursor::End);
    m_textEditor->insertPlainText(text);
    UpdateButtons();
    return true;
}

namespace {

QStringList localFiles(const QMimeData* data)
{
    QStringList files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

} // namespace

void CPageEditorWnd::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* offered = event->mimeData();
    const QStringList files = localFiles(offered);
    // Asked at each slot's centre, so the answers hold for the whole drag and dragMoveEvent has
    // only to compare slots. A hidden slot gives false.
    m_dragPicture = acceptsFiles(files, m_pictureRect.center());
    m_dragSound = acceptsFiles(files, m_soundRect.center());
    // Text counts only when no local files are offered, the same order that dropEvent follows.
    m_dragText = files.isEmpty() && offered->hasText() && classAllows(ElementKind::Text);
    if (m_dragPicture || m_dragSound || m_dragText)
        event->acceptProposedAction();
    else
        event->ignore();
}

void CPageEditorWnd::dragMoveEvent(QDragMoveEvent* event)
{
    const unsigned slot = slotAt(event->position().toPoint());
    const bool accepted = (slot == kPicture && m_dragPicture) || (slot == kSound && m_dragSound) ||
                          (slot == kText && m_dragText);
    if (accepted)
        event->acceptProposedAction();
    else
        event->ignore();
}

void CPageEditorWnd::dropEvent(QDropEvent* event)
{
    const QPoint position = event->position().toPoint();
    const QMimeData* offered = event->mimeData();
    const QStringList files = localFiles(offered);
    // Both drop methods check the slot and the class again, so the drop does not depend on the
    // flags from dragEnterEvent.
    const bool taken = files.isEmpty() ? dropText(offered->text(), position) : dropFiles(files, position);
    if (taken)
        event->acceptProposedAction();
    else
        event->ignore();
}
