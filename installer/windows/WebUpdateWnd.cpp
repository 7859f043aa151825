// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/windows/WebUpdateWnd.h"

#include "installer/config/InstallerObjects.h"
#include "installer/config/SkinImage.h"
#include "installer/config/TextFormat.h"
#include "installer/engine/UpdateRestart.h"
#include "installer/engine/WebUpdateClient.h"
#include "installer/windows/AlertDlg.h"
#include "installer/windows/Progressbar.h"
#include "installer/windows/SkinButton.h"
#include "installer/windows/SkinDialog.h"

#include <QDir>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

// Runs the update panel as a state machine around m_state. The first Paint starts the check. The
// client's reports are posted to the panel's own window, where WindowProc hands them to the on...
// handlers; these change the state and mostly ask the page for a repaint. The page's paint then
// calls Paint, which draws what the state calls for and tells the page whether Next may be used.
// One button serves every action, so onCommand reads its meaning from the state. A finished
// download leaves through completeDownload as a message to the main window.
constexpr std::uint32_t kBackgroundImage = 804;
constexpr std::uint32_t kLineImage = 799;
constexpr std::uint32_t kCancelIcon = 713;
constexpr std::uint32_t kDownloadIcon = 714;

constexpr std::uint32_t kCancelQuestion = 20118;
constexpr std::uint32_t kChecking = 20247;
constexpr std::uint32_t kCheckFailed = 20248;
constexpr std::uint32_t kPercentage = 20249;
constexpr std::uint32_t kUpToDate = 20250;
constexpr std::uint32_t kCancelCheckTooltip = 20251;
constexpr std::uint32_t kStartDownloadTooltip = 20252;
constexpr std::uint32_t kCancelDownloadTooltip = 20253;
constexpr std::uint32_t kDownloadFailed = 20254;
constexpr std::uint32_t kDownloadCancelled = 20255;
constexpr std::uint32_t kUpdateAvailable = 20256;
constexpr std::uint32_t kDownloading = 20257;
constexpr std::uint32_t kTimeLeft = 20258;
constexpr std::uint32_t kSeconds = 20259;
constexpr std::uint32_t kMinutes = 20260;
constexpr std::uint32_t kHours = 20261;
constexpr std::uint32_t kCheckCancelled = 20269;

constexpr int kFontHeight = 15;
constexpr int kMinFontHeight = 11;
// Relative to the panel's window and given for the left-to-right layout; Move mirrors it when the
// panel's window is right-to-left.
constexpr QPoint kButtonAt{467, 60};
// The bar lies outside the panel's own area: it is seen only where the panel's paint draws it.
constexpr QPoint kBarAt = CProgressbar::kWebUpdateOrigin;
// Both tops count from the panel's top edge: the background starts one pixel below the top of the
// line.
constexpr int kLineTop = 24;
constexpr int kBackgroundTop = 25;
// The one answer that cancels the download; with any other the download goes on.
constexpr int kYes = 6;
constexpr int kYesNoType = 0x34;
// Decimal megabytes, rounded down by the integer division: 1999999 bytes show as 1.
constexpr std::int64_t kBytesPerMb = 1000000;

QString cancelTitle()
{
    return QStringLiteral("Cancel Download");
}

// A null image gives the default QSize, which is invalid (-1 x -1), so the caller need not check
// the picture first.
QSize sizeOf(const CSkinImage* image)
{
    return image ? QSize(image->GetWidth(CSkinImage::Picture), image->GetHeight(CSkinImage::Picture)) : QSize();
}

} // namespace

// When the window cannot be created, for example without a page window, the constructor stops
// early and the client, bar and button stay null. Paint copes with that: without a client it goes
// straight to CheckFailed.
CWebUpdateWnd::CWebUpdateWnd(CWindow* page, QObject* mainWindow, const QString& languageCode, QString productName)
    : m_page(page)
    , m_mainWindow(mainWindow)
    , m_productName(std::move(productName))
    , m_background(SkinPicture(kBackgroundImage))
    , m_line(SkinPicture(kLineImage))
    , m_font(InstallerFont(kFontHeight, g_bUseSystemFont))
{
    const QString className = QStringLiteral("CWebUpdateWnd");
    // No background: the page's paint shows through, with the panel drawn into it.
    RegisterWindowClass({className, std::nullopt, std::nullopt});
    const QSize size = sizeOf(m_background);
    m_rect = QRect(QPoint(0, 0), size);
    if (!CreateWindowObject({className, className, WindowStyle::Child, true, false, m_rect,
                             page ? page->GetHandle() : nullptr, 0}))
        return;

    m_client = std::make_unique<CWebUpdateClient>();
    m_bar = std::make_unique<CProgressbar>(this, kProgressBarId);
    m_bar->SetLogicalGeometry(QRect(kBarAt, QSize(m_bar->GetClientWidth(), m_bar->GetClientHeight())));
    m_bar->LoadImages();
    m_button = std::make_unique<CSkinButton>(this, kButtonId);
    m_button->Create();
    m_button->SetKind(kButtonKindBig);
    m_button->SetImage(m_background, false);
    // The button begins as the cancel button of the check, because the check is the first thing to
    // run.
    m_button->SetIcon(kCancelIcon);
    m_button->SetTextId(kCancelCheckTooltip);
    m_button->SetState(kButtonNormal);
    m_button->Move(kButtonAt.x(), kButtonAt.y());

    // The callback holds a QPointer, which turns null when the window is deleted, and not the
    // panel itself. The whole report goes along as payload, since the path and the update's
    // details do not fit into wParam and lParam.
    QPointer<QWidget> window = GetHandle();
    auto owner = [window](const WebUpdatePost& post) {
        PostWindowMessage(window, static_cast<int>(post.message), post.wParam, post.lParam,
                          std::make_unique<WebUpdatePayload>(post));
    };
    // Started last, because the handlers of its reports use the button and the bar without
    // checking them.
    m_client->Start(owner, languageCode, GetConfiguration());
}

CWebUpdateWnd::~CWebUpdateWnd()
{
    // The client first: its worker may still post to this window.
    m_client.reset();
}

// The rectangle is kept even without a window, because Paint places the pictures by it. It is the
// left-to-right place; SetLogicalGeometry does the mirroring for the window.
void CWebUpdateWnd::SetRect(const QRect& rect)
{
    m_rect = rect;
    if (GetHandle())
        SetLogicalGeometry(rect);
}

QString CWebUpdateWnd::downloadText() const
{
    return FormatText(LanguageText(kDownloading), {m_info.fileName, m_info.server});
}

QString CWebUpdateWnd::percentText() const
{
    return FormatText(LanguageText(kPercentage),
                      {QString::number(m_percent), QString::number(m_receivedMb), QString::number(m_totalMb)});
}

// Leaves out leading zero units but keeps the inner ones: 0 h 2 min 5 s gives minutes and seconds,
// 1 h 0 min 5 s gives all three. All zeros mean that there is no estimate, and the empty text
// leaves the line blank.
QString CWebUpdateWnd::GetTimeText() const
{
    const TimeLeft& t = m_timeLeft;
    if (t.hours == 0 && t.minutes == 0 && t.seconds == 0)
        return {};
    const QString blank = QStringLiteral(" ");
    const QString seconds = QString::number(t.seconds) + LanguageText(kSeconds);
    const QString minutes = QString::number(t.minutes) + LanguageText(kMinutes);
    QString text = LanguageText(kTimeLeft) + blank;
    if (t.hours != 0)
        return text + QString::number(t.hours) + LanguageText(kHours) + blank + minutes + blank + seconds;
    if (t.minutes != 0)
        return text + minutes + blank + seconds;
    return text + seconds;
}

QString CWebUpdateWnd::GetStatusText() const
{
    switch (m_state) {
    case WebUpdatePanelState::DownloadCancelled:
        return LanguageText(kDownloadCancelled);
    case WebUpdatePanelState::Checking:
        return LanguageText(kChecking);
    case WebUpdatePanelState::UpdateAvailable:
        return FormatText(LanguageText(kUpdateAvailable), {m_info.fileName, m_info.version});
    case WebUpdatePanelState::CheckFailed:
        return LanguageText(kCheckFailed);
    case WebUpdatePanelState::CheckCancelled:
        return LanguageText(kCheckCancelled);
    case WebUpdatePanelState::DownloadFailed:
        return LanguageText(kDownloadFailed);
    case WebUpdatePanelState::UpToDate:
        return FormatText(LanguageText(kUpToDate), {m_productName});
    case WebUpdatePanelState::Downloading:
    case WebUpdatePanelState::DownloadFinished:
    case WebUpdatePanelState::Restarting:
        // Paint draws these two lines separately, each in its own rectangle; the joined form is
        // for callers that want the text.
        return downloadText() + QLatin1Char('\n') + percentText();
    case WebUpdatePanelState::NotStarted:
        break;
    }
    return {};
}

// Asks the page's widget and not g_bLayoutRTL, so the drawing agrees with the direction the page
// has at this moment. True implies that the page and its window exist, which onPage and drawBar
// rely on.
bool CWebUpdateWnd::isRightToLeft() const
{
    return m_page && m_page->GetHandle() && m_page->GetHandle()->layoutDirection() == Qt::RightToLeft;
}

// Mirrors horizontally and keeps the size: on a page 600 wide, kDownloadRect (x 40, width 411)
// moves to x 149. Apply it once per rectangle, as a second pass would move it back.
QRect CWebUpdateWnd::onPage(const QRect& rect) const
{
    if (!isRightToLeft())
        return rect;
    const int width = m_page->GetClientWidth();
    return QRect(width - rect.x() - rect.width(), rect.y(), rect.width(), rect.height());
}

int CWebUpdateWnd::readingSide() const
{
    return isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft;
}

void CWebUpdateWnd::drawText(QPainter& painter, const QRect& rect, const QString& text) const
{
    painter.drawText(onPage(rect), readingSide() | Qt::AlignTop | Qt::TextWordWrap, text);
}

// Mirrors the place of the picture but not its pixels, so lettering in a picture stays readable.
void CWebUpdateWnd::drawImage(QPainter& painter, QPoint at, const QImage& image, const QRect& source) const
{
    painter.drawImage(onPage(QRect(at, source.size())).topLeft(), image, source);
}

void CWebUpdateWnd::drawBar(QPainter& painter) const
{
    // The bar paints at its place of the left-to-right page; mirrored, it fills from the right.
    painter.save();
    if (isRightToLeft()) {
        // Together the two steps send x to width - x: on a page 600 wide, a point at 40 lands at
        // 560. The order matters, and the surrounding save and restore keep the flip away from the
        // texts drawn next.
        painter.translate(m_page->GetClientWidth(), 0);
        painter.scale(-1, 1);
    }
    m_bar->Paint(painter);
    painter.restore();
}

void CWebUpdateWnd::drawLine(QPainter& painter, const QRect& rect, const QString& text) const
{
    // The progress texts have one line each above and below the bar. A face wider than the
    // skin was drawn for gets smaller until the line fits, and is cut in the middle below that.
    QFont font = m_font;
    const int width = QFontMetrics(font).horizontalAdvance(text);
    // With a 15-pixel font and the 251 pixels of kTimeRect, a text 300 wide gets 15 * 251 / 300 =
    // 12 pixels. One 500 wide would get 7, is held at 11 and is then elided. The test for a
    // positive width guards the division.
    if (width > rect.width() && width > 0)
        font.setPixelSize(std::max(kMinFontHeight, m_font.pixelSize() * rect.width() / width));
    painter.setFont(font);
    painter.drawText(onPage(rect), readingSide() | Qt::AlignTop | Qt::TextSingleLine,
                     QFontMetrics(font).elidedText(text, Qt::ElideMiddle, rect.width()));
    painter.setFont(m_font);
}

// The check is started before anything is drawn, so the first paint already shows the checking or
// the failure text. The pictures come first in every state, with the bar and the texts on top.
void CWebUpdateWnd::Paint(QPainter& painter)
{
    if (m_state == WebUpdatePanelState::NotStarted)
        // A client that cannot check (no network layer, no setting) fails at once rather than
        // keeping Next disabled for good.
        m_state = m_client && m_client->Check() ? WebUpdatePanelState::Checking : WebUpdatePanelState::CheckFailed;

    if (m_line) {
        const QImage line = m_line->GetBitmap(CSkinImage::Picture, 0);
        drawImage(painter, m_rect.topLeft() + QPoint(2, kLineTop), line, line.rect());
    }
    if (m_background) {
        const QImage picture = m_background->GetBitmap(CSkinImage::Picture, 0);
        // Drawing starts 25 pixels below the panel's top, so the last 25 rows are left out to end
        // at the bottom edge of a panel sized by this picture. Of a picture 100 high, rows 0 to 74
        // are drawn.
        const QRect source(0, 0, picture.width(), picture.height() - kBackgroundTop);
        drawImage(painter, m_rect.topLeft() + QPoint(2, kBackgroundTop), picture, source);
    }
    painter.save();
    painter.setFont(m_font);
    painter.setPen(Qt::black);
    // Next is switched here as well, so a new state affects it only once the page has painted
    // again.
    switch (m_state) {
    case WebUpdatePanelState::Downloading:
    case WebUpdatePanelState::DownloadFinished:
    case WebUpdatePanelState::Restarting:
        if (m_bar)
            drawBar(painter);
        drawLine(painter, kDownloadRect, downloadText());
        drawLine(painter, kPercentRect, percentText());
        drawLine(painter, kTimeRect, GetTimeText());
        setNext(false);
        break;
    case WebUpdatePanelState::Checking:
        drawText(painter, kStatusRect, GetStatusText());
        setNext(false);
        break;
    case WebUpdatePanelState::NotStarted:
        break;
    // The remaining states are results or wait for the user; nothing runs in them, so Next is
    // released.
    default:
        drawText(painter, kStatusRect, GetStatusText());
        setNext(true);
        break;
    }
    painter.restore();
}

// m_nextEnabled starts empty, which equals neither true nor false, so the first call posts its
// value whatever it is.
void CWebUpdateWnd::setNext(bool enabled)
{
    // Only changes go to the page: a page that repaints on a Next change would otherwise
    // post to itself without end.
    if (m_nextEnabled == enabled || !m_page)
        return;
    m_nextEnabled = enabled;
    PostWindowMessage(m_page->GetHandle(), enabled ? UM_ENABLE_NEXT : UM_DISABLE_NEXT);
}

// Addresses the page's window, because the panel's own paints nothing. update() merely schedules
// the paint, so a handler may change more members after the call and they are still drawn.
void CWebUpdateWnd::repaint(const QRect& pageRect) const
{
    if (m_page && m_page->GetHandle())
        m_page->GetHandle()->update(pageRect);
}

void CWebUpdateWnd::repaintPanel() const
{
    repaint(m_rect);
}

bool CWebUpdateWnd::WindowProc(QEvent* event)
{
    if (event->type() == QEvent::Paint)
        return true; // the page draws the panel
    WindowMessage* message = WindowMessage::From(event);
    if (!message)
        return false;
    // Null when the message carries no client report, so each use below tests it first.
    const auto* payload = dynamic_cast<const WebUpdatePayload*>(message->Payload());
    switch (message->Message()) {
    case wm::DrawItem: {
        const auto* item = dynamic_cast<const DrawItem*>(message->Payload());
        if (!item || !m_button || item->controlId != kButtonId)
            return false;
        // A focus change just updates the button's state; drawing waits for an Entire request.
        if (item->action == DrawAction::Focus)
            m_button->SetState(item->focused ? kButtonFocused : kButtonNormal);
        else if (item->action == DrawAction::Entire)
            m_button->Paint(*item);
        return true;
    }
    case wm::Command:
        // The low 16 bits are the control id; the notification code sits above them.
        if ((message->WParam() & 0xFFFF) == kButtonId)
            onCommand();
        return true;
    case UM_UPDATE_CHECKED:
        onChecked(static_cast<int>(message->LParam()), payload ? payload->post.info : std::nullopt);
        return true;
    case UM_DOWNLOAD_PROGRESS:
        // The total travels in wParam and the received bytes in lParam.
        onProgress(static_cast<std::int64_t>(message->WParam()), static_cast<std::int64_t>(message->LParam()));
        return true;
    case UM_DOWNLOAD_TIME_LEFT:
        // A last estimate may arrive after the download ended.
        if (payload && payload->post.timeLeft && m_state == WebUpdatePanelState::Downloading) {
            m_timeLeft = *payload->post.timeLeft;
            repaint(onPage(kTimeRect));
        }
        return true;
    case UM_DOWNLOAD_DONE:
        onDone(payload ? payload->post.path : QString());
        return true;
    case UM_DOWNLOAD_CANCELLED:
        onCancelled();
        return true;
    case UM_DOWNLOAD_FAILED:
        onFailed();
        return true;
    default:
        return false;
    }
}

void CWebUpdateWnd::onChecked(int result, const std::optional<UpdateInfo>& info)
{
    if (m_state != WebUpdatePanelState::Checking)
        return; // the user cancelled the check; its result no longer counts
    // An Available result without details goes to the other branch and ends as CheckFailed, since
    // there would be no file name or version to show.
    if (result == static_cast<int>(CheckResult::Available) && info) {
        m_state = WebUpdatePanelState::UpdateAvailable;
        m_info = *info;
        m_button->SetIcon(kDownloadIcon);
        m_button->SetTextId(kStartDownloadTooltip);
    } else {
        m_state = result == static_cast<int>(CheckResult::UpToDate) ? WebUpdatePanelState::UpToDate
                                                                    : WebUpdatePanelState::CheckFailed;
        m_button->Hide();
    }
    repaintPanel();
}

void CWebUpdateWnd::onProgress(std::int64_t total, std::int64_t received)
{
    m_totalMb = total / kBytesPerMb;
    m_receivedMb = received / kBytesPerMb;
    // An unknown total of 0 counts as 0 percent, which also avoids the division by zero. With
    // 2500000 of 10000000 bytes this gives 25 percent, shown with 2 of 10 MB.
    m_percent = total > 0 ? received * 100 / total : 0;
    m_bar->SetPos(static_cast<unsigned>(m_bar->GetRange() / 100 * m_percent));
    // Reports that do not move the bar cause no repaint, so a fast download does not keep the page
    // painting. The new megabyte figures then appear with the next repaint.
    if (m_bar->TakeChanged()) {
        repaint(onPage(QRect(kBarAt, QSize(CProgressbar::kWebUpdateWidth, m_bar->GetClientHeight()))));
        repaint(onPage(kPercentRect));
    }
}

// A finished file has three ways to go: discarded when the download was cancelled, left to
// askCancel while its question is open, or handed over at once.
void CWebUpdateWnd::onDone(const QString& path)
{
    if (m_state != WebUpdatePanelState::Downloading) {
        // Finished just as the user cancelled it: nobody will start it.
        DiscardDownloadedUpdate(path);
        return;
    }
    m_downloadedPath = path;
    m_state = WebUpdatePanelState::DownloadFinished;
    // In this case askCancel is still waiting in DoModal further down the call stack, so the
    // hand-over is left to it.
    if (m_questionOpen) {
        // The question ends with Cancel; askCancel completes the download when it returns.
        if (m_cancelQuestion && m_cancelQuestion->GetHandle())
            PostWindowMessage(m_cancelQuestion->GetHandle(), wm::Command, MakeWParam(2, kButtonClicked));
        return;
    }
    if (!m_downloadedPath.isEmpty())
        completeDownload();
}

// The client's confirmation of a cancel. Until it arrives the button stays disabled by askCancel,
// so no new download can be started from it in the meantime; now it offers the download again.
void CWebUpdateWnd::onCancelled()
{
    g_bWebUpdateBarLayout = false;
    m_state = WebUpdatePanelState::DownloadCancelled;
    m_button->SetIcon(kDownloadIcon);
    m_button->SetState(kButtonNormal);
    m_button->SetTextId(kStartDownloadTooltip);
    m_button->Show();
    repaintPanel();
}

// Serves both the failure message and a download that startDownload could not begin. The button
// goes away, so the panel offers no second try.
void CWebUpdateWnd::onFailed()
{
    g_bWebUpdateBarLayout = false;
    m_state = WebUpdatePanelState::DownloadFailed;
    m_button->Hide();
    m_timeLeft = {};
    repaintPanel();
}

void CWebUpdateWnd::onCommand()
{
    switch (m_state) {
    case WebUpdatePanelState::Downloading:
        askCancel();
        break;
    case WebUpdatePanelState::DownloadCancelled:
    case WebUpdatePanelState::UpdateAvailable:
        startDownload();
        break;
    // The client is not told. Leaving Checking is what makes onChecked drop the result when it
    // comes in.
    case WebUpdatePanelState::Checking:
        m_button->Hide();
        m_state = WebUpdatePanelState::CheckCancelled;
        repaintPanel();
        break;
    default:
        break;
    }
}

void CWebUpdateWnd::askCancel()
{
    if (!m_cancelQuestion)
        m_cancelQuestion = std::make_unique<CAlertDlg>();
    QWidget* page = m_page ? m_page->GetHandle() : nullptr;
    // Disabling the page disables its child widgets too, this panel's button included, so the
    // question cannot be opened twice.
    if (page)
        page->setEnabled(false);
    // Set before DoModal, because messages are handled while it runs and onDone has to know that
    // the question is open.
    m_questionOpen = true;
    const int answer = m_cancelQuestion->DoModal(GetHandle(), LanguageText(kCancelQuestion), cancelTitle(), kYesNoType);
    m_questionOpen = false;
    if (page)
        page->setEnabled(true);
    if (m_state == WebUpdatePanelState::DownloadFinished) {
        // The download ended while the question was open: it counts, whatever the answer.
        g_bWebUpdateBarLayout = false;
        if (!m_downloadedPath.isEmpty())
            completeDownload();
        return;
    }
    // A failure may also have been reported while the question was open, so Yes counts only for a
    // download that is still running.
    if (answer != kYes || m_state != WebUpdatePanelState::Downloading)
        return;
    g_bWebUpdateBarLayout = false;
    m_client->Cancel();
    m_button->SetState(kButtonDisabled);
    // The state changes now, without waiting for the client's confirmation, so that onDone
    // discards a file that still completes and late time estimates are ignored.
    m_state = WebUpdatePanelState::DownloadCancelled;
    m_timeLeft = {};
    repaintPanel();
}

void CWebUpdateWnd::startDownload()
{
    if (!m_client->Download(QDir::tempPath())) {
        onFailed();
        return;
    }
    g_bWebUpdateBarLayout = true;
    m_button->SetIcon(kCancelIcon);
    m_button->SetTextId(kCancelDownloadTooltip);
    m_state = WebUpdatePanelState::Downloading;
    // A download can follow a cancelled one, whose figures would otherwise show until the first
    // progress report.
    m_totalMb = m_receivedMb = m_percent = 0;
    m_timeLeft = {};
    m_bar->SetPos(0);
    repaintPanel();
}

// Callers make sure that m_downloadedPath is not empty. The request takes its own copy of the
// path, so clearing the member afterwards does not touch it, and it names this window so that a
// refusal can come back. In Restarting the progress texts stay visible and Next stays disabled.
void CWebUpdateWnd::completeDownload()
{
    PostWindowMessage(m_mainWindow, UM_RESTART_WITH_UPDATE, 0, 0,
                      std::make_unique<UpdateRestartRequest>(m_downloadedPath, GetHandle()));
    m_downloadedPath.clear();
    m_timeLeft = {};
    m_state = WebUpdatePanelState::Restarting;
    m_button->Hide();
    repaintPanel();
}
