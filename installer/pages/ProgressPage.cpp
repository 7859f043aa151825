// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/pages/ProgressPage.h"

#include "installer/config/TextFormat.h"
#include "installer/pages/PageController.h"
#include "installer/windows/Progressbar.h"
#include "installer/windows/SkinButton.h"
#include "installer/windows/SkinDialog.h"
#include "installer/windows/TeaserControl.h"

#include <QFontMetrics>
#include <QPainter>

// Turns the controller's progress reports into two bars, two percentages and a choice of teaser,
// and passes a confirmed Cancel on to the controller. OnPackageCount sizes the total bar at 1000
// units per package, OnPackage moves it to the start of one package, and OnStep adds the current
// package's share in thousandths. These reports end in refreshPercentages, which asks for a
// repaint of what changed, and Paint draws from the stored values. CreatePage has to come first,
// since it makes the bars and lays out the rectangles that the painting and the updates use.
CProgressObserver* g_pProgressObserver = nullptr;

namespace {

constexpr int kLeft = 38;
constexpr int kRightMargin = 76;
constexpr int kHeadingTop = 90;
constexpr int kCurrentTextTop = 170;
// The teaser stands on this line above the page's bottom edge, 2 pixels in from its side.
constexpr int kTeaserBottomGap = 60;
constexpr int kTeaserLeft = 2;
constexpr std::uint32_t kWaitText = 20194;
constexpr std::uint32_t kCancelQuestion = 20118;
constexpr int kAlertYesNo = 4;
constexpr int kAnswerYes = 6;

struct ModeTexts {
    std::uint32_t title;
    std::uint32_t heading;
    std::uint32_t current;
    std::uint32_t total;
};

ModeTexts textsOf(int mode)
{
    switch (mode) {
    case kModeInstall: return {20196, 20195, 20192, 20193};
    case kModeUninstall: return {20225, 20224, 20221, 20222};
    case kModeRepair: return {20204, 20203, 20200, 20201};
    // A mode without texts of its own, such as kModeMaintenance, gets zeros; Paint then uses empty
    // strings for the title, the heading and the total line.
    default: return {0, 0, 0, 0};
    }
}

// Whole percent of a position; 64-bit, as positions of many packages multiply up.
int percentOf(unsigned long long position, unsigned range)
{
    // The division rounds down, so 999 of 1000 gives 99, and 100 appears only at the full range.
    return range == 0 ? 0 : static_cast<int>(position * 100 / range);
}

} // namespace

CProgressPage::CProgressPage()
    : CInstallerPage(QStringLiteral("CProgressPage"))
{
}

CProgressPage::~CProgressPage()
{
    // Another observer may be registered by now, so the pointer is cleared only while it is this
    // page's; left in place it would dangle.
    if (g_pProgressObserver == this)
        g_pProgressObserver = nullptr;
}

QWidget* CProgressPage::CreatePage(QWidget* parentWindow, int mode)
{
    // The base class goes first: it provides the buttons used next and copies mode into
    // g_operationMode, which layOut reads to pick its texts.
    QWidget* window = CInstallerPage::CreatePage(parentWindow, mode);
    GetButton(kBackButton)->SetState(kButtonDisabled);
    GetButton(kNextButton)->SetState(kButtonDisabled);
    LayoutButtons();
    m_currentBar = std::make_unique<CProgressbar>(this, kCurrentBarId);
    m_totalBar = std::make_unique<CProgressbar>(this, kTotalBarId);
    m_teaser = std::make_unique<CTeaserControl>(this);
    // Null is how placeTeaser, Paint and advanceTeaserByProgress recognise that there is nothing
    // to show.
    if (!m_teaser->HasTeasers())
        m_teaser.reset();
    layOut();
    return window;
}

void CProgressPage::ApplyLayout()
{
    CInstallerPage::ApplyLayout();
    if (m_currentBar)
        m_currentBar->ApplyLayout();
}

void CProgressPage::layOut()
{
    const int right = GetClientWidth() - kRightMargin;
    const QFontMetrics metrics(m_smallFont);
    const ModeTexts texts = textsOf(g_operationMode);
    auto lineRect = [&](int top, std::uint32_t id) {
        // The font's own height is the minimum, so an empty text still takes up a full line.
        const int height = metrics.boundingRect(text(id)).height();
        return QRect(QPoint(kLeft, top), QPoint(right, top + std::max(height, metrics.height()) - 1));
    };
    auto placeBar = [&](CProgressbar& bar, const QRect& above, QRect& percentRect) {
        const QRect barRect(QPoint(kLeft, above.bottom() + 1 + 5), QSize(bar.GetClientWidth(), bar.GetClientHeight()));
        bar.Move(barRect.x(), barRect.y());
        bar.LoadImages();
        // Wide enough for "100 %" in the body font, which a 30-pixel box would push under the bar.
        percentRect = QRect(QPoint(barRect.right() + 1 + 5, barRect.top()), QPoint(barRect.right() + 50, barRect.bottom()));
    };
    m_currentTextRect = lineRect(kCurrentTextTop, texts.current);
    placeBar(*m_currentBar, m_currentTextRect, m_currentPercentRect);
    m_totalTextRect = lineRect(m_currentTextRect.bottom() + 1 + 40, texts.total);
    placeBar(*m_totalBar, m_totalTextRect, m_totalPercentRect);
    placeTeaser();
}

void CProgressPage::placeTeaser()
{
    if (!m_teaser)
        return;
    const int bottom = GetClientHeight() - kTeaserBottomGap;
    const QSize size(m_teaser->GetClientWidth(), m_teaser->GetClientHeight());
    m_teaser->Move(kTeaserLeft, bottom - size.height());
    // Kept equal to the control's place, because advanceTeaserByProgress repaints just this
    // rectangle when the teaser changes.
    m_teaser->SetDrawingRect(QRect(QPoint(kTeaserLeft, bottom - size.height()), size));
}

QString CProgressPage::currentPackageText() const
{
    return FormatText(text(textsOf(g_operationMode).current), {m_packageName});
}

void CProgressPage::Paint(QPainter& painter)
{
    const ModeTexts texts = textsOf(g_operationMode);
    setTitleLine(texts.title ? text(texts.title) : QString());
    CInstallerPage::Paint(painter);
    const int right = GetClientWidth() - kRightMargin;

    painter.setFont(m_smallFont);
    drawText(painter, m_currentTextRect, Qt::TextSingleLine, currentPackageText());
    drawText(painter, m_totalTextRect, Qt::TextSingleLine, texts.total ? text(texts.total) : QString());

    painter.setFont(m_bodyFont);
    drawText(painter, m_currentPercentRect, Qt::AlignRight | Qt::AlignVCenter,
             QString::number(m_currentPercent) + QStringLiteral(" %"));
    drawText(painter, m_totalPercentRect, Qt::AlignRight | Qt::AlignVCenter,
             QString::number(m_totalPercent) + QStringLiteral(" %"));

    painter.setFont(m_headingFont);
    const QString heading = texts.heading ? textWithProduct(texts.heading) : QString();
    // Measured before drawing, because the wrapped height of the heading decides where the wait
    // text below begins.
    const QRect headingRect = QFontMetrics(m_headingFont)
                                  .boundingRect(QRect(kLeft, kHeadingTop, right - kLeft, 1000),
                                                Qt::TextWordWrap, heading);
    drawText(painter, headingRect, Qt::TextWordWrap, heading);

    painter.setFont(m_bodyFont);
    // The wait text gets what is left between the heading and the current package's line, 17
    // pixels clear of the heading. If the heading ends at row 113, the band runs from 131 to 153.
    // The clip cuts off a longer text before it reaches the package line.
    const QRect band(QPoint(kLeft, headingRect.bottom() + 1 + 17), QPoint(right, m_currentTextRect.top() - 17));
    painter.save();
    painter.setClipRect(physical(band));
    drawText(painter, band, Qt::TextWordWrap, text(kWaitText));
    painter.restore();

    if (!m_teaser || g_operationMode != kModeInstall)
        return;
    // Recurring teasers get their timer from the first paint during an install; the flag keeps
    // later paints from starting it again.
    if (m_teaser->GetShowType() == CTeaserControl::ShownRecurring && !m_teaser->IsTimerStarted()) {
        m_teaser->StartTimer(m_teaser->GetPeriod());
        m_teaser->SetTimerStarted(true);
    }
    m_teaser->Paint(painter);
}

void CProgressPage::OnCommand(quintptr wParam, qintptr lParam)
{
    // The low 16 bits carry the control id and the next 16 the notification code; only code 0 from
    // Cancel is handled here, the rest goes to the base class.
    const bool cancel = (wParam & 0xFFFF) == kCancelButton && ((wParam >> 16) & 0xFFFF) == 0;
    if (!cancel) {
        CInstallerPage::OnCommand(wParam, lParam);
        return;
    }
    // Any answer but Yes leaves the operation running.
    if (Alert(text(kCancelQuestion), kAlertYesNo) != kAnswerYes)
        return;
    // The page is marked busy and Cancel disabled before Abort, so the button cannot ask a second
    // time. OnReset ends the busy state; OnReset and OnPackage enable the button again.
    SetBusy(true);
    GetButton(kCancelButton)->SetState(kButtonDisabled);
    if (g_pMainWindow)
        g_pMainWindow->Abort();
}

void CProgressPage::OnSetRange(unsigned range)
{
    if (m_currentBar)
        m_currentBar->SetRange(range, true);
    refreshPercentages();
}

void CProgressPage::OnStep(unsigned position)
{
    if (!m_currentBar || !m_totalBar)
        return;
    m_currentBar->SetPos(position);
    const unsigned range = m_currentBar->GetRange();
    // Widened to 64 bits before multiplying, as a position above 4294967 times 1000 no longer fits
    // in 32.
    const unsigned long long perMille = range == 0 ? 0 : static_cast<unsigned long long>(position) * kPerMille / range;
    if (!m_cancelLocked && perMille >= kCancelLockPerMille) {
        // Too late to go back: an open question of the engine is answered with Cancel.
        CloseAlert();
        m_cancelLocked = true;
        GetButton(kCancelButton)->SetState(kButtonDisabled);
    }
    // With one package done and the second at 450 of 600 ticks, perMille is 750 and the total
    // 1750; of three packages' 3000 that shows as 58 %.
    const unsigned long long total = static_cast<unsigned long long>(m_packageIndex) * kPerMille + perMille;
    // A total beyond the range, for instance from an index past the announced count, leaves the
    // bar where it is.
    if (total <= m_totalBar->GetRange())
        m_totalBar->SetPos(static_cast<unsigned>(total));
    advanceTeaserByProgress();
    refreshPercentages();
}

// Teasers of show type 1 share the total bar out evenly: each time the total passes another
// share, the next one shows, and the last one stays.
void CProgressPage::advanceTeaserByProgress()
{
    if (!m_teaser || g_operationMode != kModeInstall || m_teaser->GetShowType() != CTeaserControl::ShownByProgress)
        return;
    // Three packages and four teasers make a share of 3000 / 4 = 750, so from a threshold of 0 the
    // teaser changes at 750, 1500 and 2250.
    const unsigned step = m_totalBar->GetRange() / static_cast<unsigned>(m_teaser->GetCount());
    m_teaser->SetStep(step);
    // An emptied bar has nothing to share out.
    if (step == 0)
        return;
    const unsigned long long next = static_cast<unsigned long long>(m_teaser->GetThreshold()) + step;
    if (m_totalBar->GetPos() < next)
        return;
    // The threshold moves by one share per call, so a jump across two shares is caught up on the
    // next step. It also moves on while the last teaser stays.
    m_teaser->SetThreshold(static_cast<unsigned>(next));
    if (m_teaser->GetIndex() + 1 >= m_teaser->GetCount())
        return;
    m_teaser->SetIndex(m_teaser->GetIndex() + 1);
    if (GetHandle())
        GetHandle()->update(physical(m_teaser->GetDrawingRect()));
}

void CProgressPage::OnFinish()
{
    // With the operation over there is nothing left to abort, so a question still open is closed.
    CloseAlert();
    if (m_currentBar)
        m_currentBar->SetRange(0, false);
    if (m_totalBar)
        m_totalBar->SetRange(0, false);
}

void CProgressPage::OnPackage(int index, int count, const QString& name)
{
    m_packageIndex = std::max(0, index);
    m_packageCount = count;
    // Sets the total to the exact package boundary, even if the previous package's last step
    // stopped short of it.
    if (m_totalBar)
        m_totalBar->SetPos(static_cast<unsigned>(m_packageIndex) * kPerMille);
    // The new package's tick count arrives with OnSetRange; until then the range of 0 counts as 0
    // percent.
    if (m_currentBar)
        m_currentBar->SetRange(0, false);
    if (!name.isEmpty())
        m_packageName = name;
    if (GetHandle())
        GetHandle()->update(physical(m_currentTextRect));
    // Each package can be cancelled afresh: this undoes the lock that OnStep set near the end of
    // the one before.
    GetButton(kCancelButton)->SetState(kButtonNormal);
    m_cancelLocked = false;
    refreshPercentages();
}

void CProgressPage::OnPackageCount(int count)
{
    m_packageIndex = 0;
    m_packageCount = std::max(0, count);
    if (m_totalBar)
        m_totalBar->SetRange(static_cast<unsigned>(m_packageCount) * kPerMille, false);
    refreshPercentages();
}

void CProgressPage::OnReset()
{
    SetBusy(false);
    for (CProgressbar* bar : {m_currentBar.get(), m_totalBar.get()}) {
        if (!bar)
            continue;
        // The position goes to 0 first, because the range change keeps the ratio and would
        // otherwise carry the old progress over.
        bar->SetPos(0);
        bar->SetRange(100, true);
    }
    GetButton(kCancelButton)->SetState(kButtonNormal);
}

void CProgressPage::refresh(CProgressbar& bar, int& shown, const QRect& textRect)
{
    if (!bar.TakeChanged())
        return;
    // The bar is redrawn on every change, the text only when the whole percent differs: going from
    // 331 to 339 of 1000 moves the bar but leaves 33 %.
    bar.Invalidate(false);
    const int percent = percentOf(bar.GetPos(), bar.GetRange());
    if (percent == shown)
        return;
    shown = percent;
    if (GetHandle())
        GetHandle()->update(physical(textRect));
}

void CProgressPage::refreshPercentages()
{
    if (m_currentBar)
        refresh(*m_currentBar, m_currentPercent, m_currentPercentRect);
    if (m_totalBar)
        refresh(*m_totalBar, m_totalPercent, m_totalPercentRect);
}
