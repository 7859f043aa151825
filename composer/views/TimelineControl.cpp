// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/views/TimelineControl.h"

#include "composer/controls/BmpButton.h"
#include "composer/views/PageWnd.h"
#include "composer/views/StripHost.h"
#include "composer/views/TimelineScale.h"
#include "message/document/MMSController.h"
#include "message/smil/SmilBody.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>

namespace {

// Ties the strip, the ruler, the scroll bars and the zoom buttons to one time scale and one scroll
// offset. A rebuild or a zoom changes the strip first, then derives the bars' ranges from its new
// extent, and last hands the bars' values to ruler and strip. Plain scrolling needs only that last
// step. Signals from the strip are handled through the event queue, after the strip's own code has
// returned.
constexpr int kRulerBackground = 25;
constexpr int kRulerTicks = 26;
constexpr int kButtonFace = 22;

struct ZoomImages {
    std::uint32_t normal, pressed, hover, disabled;
};
constexpr ZoomImages kZoomInImages{247, 249, 248, 239};
constexpr ZoomImages kZoomOutImages{243, 245, 244, 246};

} // namespace

CTimelineControl::CTimelineControl(QWidget* parent, StripHost& host) : QWidget(parent), m_host(host)
{
    setFocusPolicy(Qt::NoFocus);
    m_hBar = new QScrollBar(Qt::Horizontal, this);
    // Provisional ranges; UpdateScrollBars replaces them once the strip's extent and the layout
    // are known.
    m_hBar->setRange(0, 1200);
    m_hBar->setPageStep(m_scale.pixelsPerStep);
    m_vBar = new QScrollBar(Qt::Vertical, this);
    m_vBar->setRange(0, 100);
    m_vBar->setPageStep(20);
    m_vBar->hide();
    CreateZoomButtons();
    m_ruler = new CTimelineScale(this, host.color(kRulerBackground), host.color(kRulerTicks));
    m_ruler->SetScale(m_scale);
    m_strip = new CPageWnd(this, host);
    m_strip->SetTimeScale(m_scale);
    if (host.isRightToLeft())
        setLayoutDirection(Qt::RightToLeft);

    // Connected only after ruler and strip exist, because Scrolled dereferences both.
    connect(m_hBar, &QScrollBar::valueChanged, this, &CTimelineControl::Scrolled);
    connect(m_vBar, &QScrollBar::valueChanged, this, &CTimelineControl::Scrolled);
    connect(m_strip, &CPageWnd::rulerMark, m_ruler, &CTimelineScale::MarkAt, Qt::QueuedConnection);
    // UpdateScrollBars sets the strip's geometry and origin, so a direct call would re-enter the
    // strip while it is still emitting.
    connect(m_strip, &CPageWnd::stripResized, this, &CTimelineControl::UpdateScrollBars, Qt::QueuedConnection);
    // After the click's handlers have returned: the editor runs modally.
    connect(m_strip, &CPageWnd::editPage, this, [this](CElement* page) {
        QMetaObject::invokeMethod(this, [this, page] { OnEditPage(page); }, Qt::QueuedConnection);
    });
}

void CTimelineControl::CreateZoomButtons()
{
    const auto make = [this](unsigned id, const ZoomImages& images, std::uint32_t tip) {
        auto* button = new CBmpButton();
        // rgb() carries alpha in its top byte; the mask leaves plain 0xRRGGBB.
        button->LoadBitmaps(m_host.graphicsModule(), images.normal, 0, images.pressed, 0,
                            m_host.color(kButtonFace).rgb() & 0xFFFFFF, images.hover, images.disabled);
        // The rectangle is empty because resizeEvent places the button.
        button->Create(this, id, QRect());
        button->Enable(true);
        button->setToolTip(m_host.text(tip));
        // Both buttons share this handler, and the command id alone decides the direction.
        connect(button, &CBmpButton::command, this, [this](unsigned command) { Zoom(command == kZoomInId); });
        return button;
    };
    m_zoomIn = make(kZoomInId, kZoomInImages, stripids::kZoomInText);
    m_zoomOut = make(kZoomOutId, kZoomOutImages, stripids::kZoomOutText);
}

QRect CTimelineControl::GetStripRect() const
{
    QRect area = rect();
    // The ruler's top bounds the strip, so the ruler must be laid out before this is asked.
    area.setBottom(m_ruler->geometry().top() - 1);
    if (m_vBar->isVisible())
        area.setRight(area.right() - m_vBar->width());
    // The area is worked out as for left to right and mirrored once at the end, which moves it
    // clear of a vertical bar on the left.
    return QStyle::visualRect(layoutDirection(), rect(), area);
}

void CTimelineControl::resizeEvent(QResizeEvent*)
{
    const QRect c = rect();
    const int rowHeight = std::max({m_zoomOut->height(), m_hBar->sizeHint().height(), 1});
    const int buttonWidth = m_zoomOut->width();
    const int rowTop = c.bottom() + 1 - rowHeight;
    // Right to left the row and the vertical bar change sides.
    const auto place = [&](QWidget* widget, const QRect& area) {
        widget->setGeometry(QStyle::visualRect(layoutDirection(), c, area));
    };
    place(m_zoomOut, QRect(c.left(), rowTop, buttonWidth, m_zoomOut->height()));
    place(m_zoomIn, QRect(c.left() + buttonWidth, rowTop, buttonWidth, m_zoomIn->height()));
    place(m_hBar, QRect(c.left() + 2 * buttonWidth, rowTop, c.width() - 2 * buttonWidth, rowHeight));
    // Full width, so it needs no mirroring. It is placed before the vertical bar and
    // UpdateScrollBars, which both read its top.
    m_ruler->setGeometry(c.left(), rowTop - CTimelineScale::kHeight, c.width(), CTimelineScale::kHeight);
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    place(m_vBar, QRect(c.right() + 1 - barWidth, c.top(), barWidth, m_ruler->geometry().top() - c.top()));
    UpdateScrollBars();
}

// Fits bars and strip to the current extent. The order matters: whether the vertical bar shows
// decides the width that GetStripRect returns, and the horizontal page and range depend on that
// width.
void CTimelineControl::UpdateScrollBars()
{
    const QSize extent = m_strip->GetExtent();
    const bool needsVertical = extent.height() > m_ruler->geometry().top();
    if (!needsVertical) {
        // Reset before hiding, or the strip would stay scrolled down with no bar to bring it back.
        m_vBar->setValue(0);
        m_vBar->hide();
    } else {
        m_vBar->show();
    }
    const QRect area = GetStripRect();
    m_hBar->setPageStep(std::max(area.width(), 1));
    // An extent of 1000 in an area 400 wide gives a maximum of 1000 + 50 - 400 + 1 = 651. A strip
    // that fits gives 0, which pins the offset to the start.
    m_hBar->setRange(0, std::max(extent.width() + kScrollSlack - area.width() + 1, 0));
    if (needsVertical) {
        m_vBar->setPageStep(std::max(area.height(), 1));
        m_vBar->setRange(0, std::max(extent.height() - area.height(), 0));
    }
    m_strip->setGeometry(area);
    // Set explicitly because valueChanged stays silent when the new ranges leave the values alone.
    m_strip->SetOrigin(m_hBar->value(), m_vBar->value());
}

void CTimelineControl::Scrolled()
{
    // The ruler follows only the horizontal bar; the strip follows both.
    m_ruler->SetOffset(m_hBar->value());
    m_strip->SetOrigin(m_hBar->value(), m_vBar->value());
}

void CTimelineControl::ClampScrollOffset()
{
    // Qt's scroll bar keeps its value inside its range: a shorter strip moves the offset back.
    UpdateScrollBars();
    Scrolled();
}

void CTimelineControl::Rebuild()
{
    m_strip->Build(m_host.activeDocument(), nullptr);
    // Must follow Build, since the ranges come from the extent of the new contents.
    ClampScrollOffset();
    update();
}

void CTimelineControl::Zoom(bool in)
{
    // At either end of the zoom sequence the scale comes back unchanged, and the rest merely
    // repeats the current state.
    m_scale = in ? m_scale.zoomedIn() : m_scale.zoomedOut();
    m_ruler->SetScale(m_scale);
    m_strip->SetTimeScale(m_scale);
    // The offset is kept in pixels, not in time. If the range allows it, offset 240 stays 240, so
    // going from 120 to 240 pixels per 10 s step moves the left edge from 20 s to 10 s.
    UpdateScrollBars();
    Scrolled();
}

void CTimelineControl::OnEditPage(CElement* page)
{
    // Queued behind the click: a rebuild in between may have taken the page away.
    CMMSController* document = m_host.activeDocument();
    const CSmilBody* body = document ? document->GetBody() : nullptr;
    if (!body || !page)
        return;
    // The queued pointer is looked up among the body's present elements and reaches EditPage only
    // if one of them contains it; otherwise the request is dropped.
    for (int i = 0; i < body->GetCount(); ++i) {
        if (body->GetAt(i)->Contains(page)) {
            document->EditPage(page);
            return;
        }
    }
}

void CTimelineControl::keyPressEvent(QKeyEvent* event)
{
    // Every key ends here, so the strips never act on one themselves.
    switch (event->key()) {
    case Qt::Key_Delete:
        // Auto-repeat is ignored so that holding the key down sends one Remove, not a series.
        if (!event->isAutoRepeat())
            m_host.mainWindowCommand(stripids::kRemoveCommand);
        break;
    case Qt::Key_Tab:
        m_host.selectAdjacentPage(event->modifiers() & Qt::ShiftModifier);
        break;
    // Qt usually reports Shift+Tab as this key of its own, so it needs a case besides the modifier
    // test above.
    case Qt::Key_Backtab:
        m_host.selectAdjacentPage(true);
        break;
    default:
        break;
    }
    // Accepting unhandled keys too keeps them from travelling on to the parent widget.
    event->accept();
}
