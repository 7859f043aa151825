// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/views/PageWnd.h"

#include "composer/views/AddPageWnd.h"
#include "composer/views/StripHost.h"
#include "message/document/MMSController.h"
#include "message/smil/EditorCapability.h"
#include "message/smil/FitSize.h"
#include "message/smil/Region.h"
#include "message/smil/RootLayout.h"
#include "message/smil/SmilBody.h"
#include "message/smil/SmilLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

#include <algorithm>

using namespace stripgeometry;

namespace {

constexpr int kNestedBandHeight = 25;
constexpr int kTopBandHeight = 12;
constexpr int kTileGap = 40;
constexpr int kCornerDiameter = 15;
constexpr int kBottomMargin = 12;
// The add-page tile stays while the estimate plus this much is below the class's maximum.
constexpr std::uint64_t kNewPageReserve = 512;

// Colours of the application's colour table.
enum Colour : int {
    FocusedLabel = 10,
    Label = 11,
    SelectedFull = 12,
    Full = 13,
    SelectedShort = 14,
    Short = 15,
    PageBody = 16,
    FocusedBand = 17,
    Band = 18,
    BarFrame = 19,
    Outline = 20,
    Rule = 21,
    StripBackground = 22,
    GripLight = 23,
    GripDark = 24,
};

bool isContainer(const CElement& element)
{
    return element.GetKind() == ElementKind::Par || element.GetKind() == ElementKind::Seq;
}

TimeValue timeOf(const CElement& element, TimeAttribute id)
{
    TimeValue value;
    element.GetTime(id, value);
    return value;
}

// `pageNumber`: the element's place among the pages, when it is one.
QString elementLabel(const StripHost& host, const CElement& element, std::optional<int> pageNumber)
{
    QString label;
    if (element.GetKind() == ElementKind::Text) {
        label = element.GetText();
        for (const QChar c : {QChar(u'\n'), QChar(u'\r'), QChar(u'\t')})
            label.replace(c, u' ');
    }
    if (label.isEmpty())
        label = element.GetAttribute(ElementAttribute::Title);
    if (label.isEmpty())
        label = element.GetAttribute(ElementAttribute::Src);
    if (label.isEmpty() && element.GetKind() == ElementKind::Par && pageNumber)
        label = host.text(stripids::kPageLabelText).replace(QStringLiteral("%d"), QString::number(*pageNumber));
    return label;
}

// "*.jpg;*.gif;" as the ".jpg;.gif;" entries that FindFileByExtension compares.
QString extensionEntries(QString patterns)
{
    return patterns.remove(u'*');
}

// The files that `element` and its subtree name, in `folder`.
void collectFiles(const CElement& element, const QDir& folder, QList<QUrl>& urls)
{
    const QString src = element.GetAttribute(ElementAttribute::Src);
    if (!src.isEmpty() && QFileInfo(folder.filePath(src)).isFile())
        urls << QUrl::fromLocalFile(folder.filePath(src));
    for (int i = 0; i < element.GetChildCount(); ++i)
        collectFiles(*element.GetChildAt(i), folder, urls);
}

QPainterPath rounded(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, kCornerDiameter / 2.0, kCornerDiameter / 2.0);
    return path;
}

} // namespace

CPageWnd::CPageWnd(QWidget* parent, StripHost& host, CPageWnd* parentStrip)
    : QWidget(parent), m_host(host), m_parentStrip(parentStrip), m_dropTarget(std::make_unique<C_DropTarget>())
{
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    m_font = font();
    m_font.setPixelSize(12);
    m_font.setWeight(QFont::Medium);
    m_header = QRect(0, 0, 0, isTopLevel() ? 0 : kNestedBandHeight);
    m_dropTarget->Register(this, this);
    if (m_parentStrip) {
        connect(this, &CPageWnd::rulerMark, m_parentStrip, &CPageWnd::rulerMark, Qt::QueuedConnection);
        connect(this, &CPageWnd::editPage, m_parentStrip, &CPageWnd::editPage);
    }
}

CPageWnd::~CPageWnd()
{
    m_dropTarget->Revoke();
}

CMMSController* CPageWnd::document() const
{
    return m_host.activeDocument();
}

Stacking CPageWnd::stacking() const
{
    return m_container && m_container->GetKind() == ElementKind::Par ? Stacking::Rows : Stacking::Slots;
}

// --- building

void CPageWnd::ClearBars()
{
    for (CPageElement& bar : m_bars) {
        // A strip may be inside one of its own handlers (a drop, a click): it goes once they
        // have returned.
        if (bar.strip) {
            bar.strip->hide();
            bar.strip->deleteLater();
        }
    }
    m_bars.clear();
    m_dragTarget.reset();
}

void CPageWnd::AppendBar(CMMSController* document, CElement* element, std::optional<int> pageNumber)
{
    CPageElement bar;
    bar.element = element;
    bar.label = elementLabel(m_host, *element, pageNumber);
    if (isContainer(*element)) {
        auto* strip = new CPageWnd(this, m_host, this);
        strip->m_scale = m_scale;
        strip->m_label = bar.label;
        strip->Build(document, element);
        strip->show();
        bar.strip = strip;
    }
    m_bars.push_back(std::move(bar));
}

void CPageWnd::Build(CMMSController* document, CElement* container)
{
    ClearBars();
    m_container = container;
    m_thumbnail = QImage();
    m_thumbnailRect = m_thumbnailHit = QRect();
    if (container) {
        for (int i = 0; i < container->GetChildCount(); ++i)
            AppendBar(document, container->GetChildAt(i), std::nullopt);
        if (document)
            RenderThumbnail(*document);
        return; // laid out with the whole tree by the top-level strip
    }
    if (document && document->GetBody()) {
        const CSmilBody& body = *document->GetBody();
        m_bars.reserve(std::size_t(body.GetCount()));
        for (int i = 0; i < body.GetCount(); ++i)
            AppendBar(document, body.GetAt(i), i + 1);
    }
    m_header = QRect(0, 0, 0, m_bars.empty() ? 0 : kTopBandHeight);
    if (document)
        UpdateTile(*document);
    ShowDocumentSelection();
    Relayout();
}

void CPageWnd::UpdateTile(CMMSController& document)
{
    if (!m_tile) {
        m_tile = new CAddPageWnd(this, m_host);
        connect(m_tile, &CAddPageWnd::rulerMark, this, &CPageWnd::rulerMark, Qt::QueuedConnection);
        connect(m_tile, &CAddPageWnd::addPage, this, [this] {
            if (CMMSController* doc = this->document())
                doc->EditPage(nullptr);
        }, Qt::QueuedConnection);
    }
    m_tile->SetText(m_host.text(m_bars.empty() ? stripids::kFirstPageText : stripids::kAddPageText));
    const CEditorCapability& capability = CEditorCapability::Current();
    const int maxPages = capability.GetMaxPages();
    const bool roomForPage = maxPages < 0 || int(m_bars.size()) < maxPages;
    const bool roomForBytes = document.EstimateMessageSize() + kNewPageReserve
                              < std::uint64_t(std::max(capability.GetMaxMessageSize(), 0));
    m_tileShown = roomForPage && roomForBytes;
}

void CPageWnd::RenderThumbnail(CMMSController& document)
{
    const CSmilLayout* layout = document.GetCurrentLayout();
    const CRootLayout* root = layout ? layout->GetRootLayout() : nullptr;
    if (!root || root->GetWidth() <= 0 || root->GetHeight() <= 0)
        return;
    const int width = root->GetWidth();
    const int height = root->GetHeight();
    const QSize size = ThumbnailSize(width, height);
    // Drawn straight at the thumbnail's size, so a hostile root-layout allocates nothing large.
    QImage picture(size, QImage::Format_RGB32);
    const ColorRef rootColour = root->GetBackgroundColor();
    const QColor rootFill = rootColour == kColorNotSet ? m_host.color(PageBody) : ColorFromRef(rootColour);
    picture.fill(rootFill);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(double(size.width()) / width, double(size.height()) / height);
    painter.setFont(m_font);
    const Rect whole{0, 0, width, height};
    for (const CPageElement& bar : m_bars) {
        const CElement& element = *bar.element;
        const CRegion* region = element.GetRegion();
        if (!region)
            region = CSmilDocument::FindRegionInLayout(element.GetAttribute(ElementAttribute::Region), layout);
        if (!region)
            continue;
        const Rect r = region->GetRect(whole);
        QRect area(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
        if (m_host.isRightToLeft())
            area.moveLeft(width - area.right() - 1);
        const ColorRef regionColour = region->GetBackgroundColor();
        painter.fillRect(area, regionColour == kColorNotSet ? rootFill : ColorFromRef(regionColour));
        const QImage& image = element.GetThumbnail();
        if ((element.GetKind() == ElementKind::Img || element.GetKind() == ElementKind::Video) && !image.isNull()) {
            QSize drawn = image.size();
            switch (region->GetFit()) {
            case FitMode::Fill: drawn = area.size(); break;
            case FitMode::Meet: drawn = FitSizeMeet(area.width(), area.height(), image.width(), image.height()); break;
            case FitMode::Slice: drawn = FitSizeSlice(area.width(), area.height(), image.width(), image.height()); break;
            default: break;
            }
            painter.drawImage(QRect(area.topLeft(), drawn), image);
        } else if (element.GetKind() == ElementKind::Text) {
            painter.setPen(m_host.color(Label));
            painter.drawText(area, Qt::TextWordWrap | Qt::TextExpandTabs, element.GetText());
        }
    }
    painter.end();
    m_thumbnail = picture;
    m_thumbnailRect = QRect(QPoint(0, m_header.height()), size);
}

// --- geometry

void CPageWnd::SetTimeScale(const TimeScale& scale)
{
    ApplyScale(scale);
    Relayout();
}

void CPageWnd::ApplyScale(const TimeScale& scale)
{
    m_scale = scale;
    for (CPageElement& bar : m_bars)
        if (bar.strip)
            bar.strip->ApplyScale(scale);
}

void CPageWnd::SetOrigin(const QRect& visible, int scrollX, int scrollY)
{
    m_visible = visible;
    m_scrollX = scrollX;
    m_scrollY = scrollY;
    PlaceChildren();
    update();
}

int CPageWnd::GetBeginOffset() const
{
    if (!m_container)
        return 0;
    const TimeValue begin = timeOf(*m_container, TimeAttribute::Begin);
    return begin.IsSet() ? m_scale.toPixels(begin.value) : 0;
}

int CPageWnd::fallbackWidth(const CPageElement& bar) const
{
    if (bar.strip)
        return bar.strip->GetChildrenExtent().width();
    return m_scale.toPixels(bar.element->GetMediaDuration());
}

void CPageWnd::Relayout()
{
    for (CPageElement& bar : m_bars) {
        if (bar.strip)
            bar.strip->Relayout();
        const CElement& e = *bar.element;
        const Span span = BarSpan(m_scale, timeOf(e, TimeAttribute::Begin), timeOf(e, TimeAttribute::End),
                                  timeOf(e, TimeAttribute::Dur), fallbackWidth(bar));
        const int bottom = bar.strip ? bar.strip->GetExtent().height() : kItemBarHeight;
        bar.rect = QRect(QPoint(span.left, 0), QPoint(span.right - 1, bottom - 1));
        if (span.right == span.left)
            bar.rect.setWidth(0);
    }
    if (!isTopLevel()) {
        const QSize extent = GetExtent();
        if (size() != extent)
            resize(extent);
    }
    PlaceChildren();
    update();
    if (isTopLevel())
        emit stripResized();
}

QSize CPageWnd::GetChildrenExtent() const
{
    int width = 0;
    int height = 0;
    const bool rows = stacking() == Stacking::Rows && m_container;
    for (const CPageElement& bar : m_bars) {
        const QSize nested = bar.strip ? bar.strip->GetExtent() : QSize();
        const int barWidth = bar.strip ? nested.width() : bar.rect.right() + 1;
        const int barHeight = bar.strip ? nested.height() : bar.rect.bottom() + 1;
        if (rows) {
            height += barHeight + kRowGap;
            width = std::max(width, barWidth);
        } else {
            width += barWidth;
            if (bar.strip)
                height = std::max(height, nested.height());
            else if (barHeight > height)
                height = barHeight + kRowGap;
        }
    }
    return {width, height};
}

QSize CPageWnd::GetExtent() const
{
    const QSize children = GetChildrenExtent();
    int width = children.width();
    int height = children.height() + kBottomMargin + m_header.height() + m_thumbnailRect.height();
    if (m_container) {
        const CElement& c = *m_container;
        width = ContainerWidth(m_scale, timeOf(c, TimeAttribute::Begin), timeOf(c, TimeAttribute::End),
                               timeOf(c, TimeAttribute::Dur), children.width());
    }
    if (isTopLevel() && m_tile) {
        width += CAddPageWnd::kWidth + kTileGap;
        height = std::max(height, CAddPageWnd::kHeight + kBottomMargin);
    }
    return {width, height};
}

QPoint CPageWnd::GetContentOrigin() const
{
    if (isTopLevel())
        return {-m_scrollX, kTopBandHeight - m_scrollY};
    return {GetBeginOffset(), m_header.height() + m_thumbnailRect.height() + kRowGap};
}

std::vector<QRect> CPageWnd::barRects() const
{
    std::vector<QRect> rects;
    rects.reserve(m_bars.size());
    for (const CPageElement& bar : m_bars)
        rects.push_back(bar.rect);
    return rects;
}

std::vector<QRect> CPageWnd::PlacedBars() const
{
    std::vector<QRect> placed;
    placed.reserve(m_bars.size());
    QPoint slot = GetContentOrigin();
    const bool rows = stacking() == Stacking::Rows;
    for (const CPageElement& bar : m_bars) {
        placed.push_back(bar.strip ? QRect(slot, bar.strip->GetExtent()) : bar.rect.translated(slot));
        if (rows)
            slot.ry() += bar.rect.bottom() + 1 + kRowGap;
        else
            slot.rx() += bar.rect.right() + 1;
    }
    return placed;
}

QRect CPageWnd::barRect(int index) const
{
    return PlacedBars().at(std::size_t(index));
}

QRect CPageWnd::drawingRect() const
{
    QRect r = rect();
    r.setLeft(GetBeginOffset());
    return r;
}

void CPageWnd::PlaceChildren()
{
    const std::vector<QRect> placed = PlacedBars();
    for (std::size_t i = 0; i < m_bars.size(); ++i) {
        CPageWnd* strip = m_bars[i].strip;
        if (!strip)
            continue;
        const QRect place = visual(placed[i]);
        if (strip->geometry() != place)
            strip->setGeometry(place);
    }
    m_header.setLeft(drawingRect().left());
    m_header.setRight(drawingRect().right());
    if (!m_thumbnail.isNull()) {
        const int x = m_header.left() + (m_header.width() - m_thumbnail.width()) / 2;
        m_thumbnailRect.moveLeft(x);
        m_thumbnailHit = m_thumbnailRect.adjusted(2, 1, -2, -1);
    }
    if (isTopLevel())
        PlaceTile();
}

void CPageWnd::PlaceTile()
{
    if (!m_tile)
        return;
    const int childrenRight = GetChildrenExtent().width() - m_scrollX;
    const QPoint place = visual(QRect(QPoint(childrenRight + kTileGap, kBottomMargin - m_scrollY), m_tile->size())).topLeft();
    if (m_tile->pos() != place)
        m_tile->move(place);
    if (m_tile->isVisibleTo(this) != m_tileShown)
        m_tile->setVisible(m_tileShown);
}

// --- painting

QRect CPageWnd::visual(const QRect& area) const
{
    if (!m_host.isRightToLeft())
        return area;
    return QRect(width() - area.right() - 1, area.top(), area.width(), area.height());
}

QPoint CPageWnd::logical(QPoint point) const
{
    return m_host.isRightToLeft() ? QPoint(width() - 1 - point.x(), point.y()) : point;
}

void CPageWnd::drawUpright(QPainter& painter, const QRect& area, const std::function<void(const QRect&)>& draw) const
{
    painter.save();
    painter.resetTransform();
    draw(visual(area));
    painter.restore();
}

void CPageWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(m_font);
    // Right to left, time runs leftwards: shapes are drawn mirrored, texts and pictures upright.
    if (m_host.isRightToLeft()) {
        painter.translate(width(), 0);
        painter.scale(-1, 1);
    }
    if (isTopLevel())
        painter.fillRect(rect(), m_host.color(StripBackground));
    else
        DrawElement(painter);
    const std::vector<QRect> placed = PlacedBars();
    for (std::size_t i = 0; i < m_bars.size(); ++i) {
        const CPageElement& bar = m_bars[i];
        if (bar.strip)
            continue;
        const QRect& place = placed[i];
        if (place.intersects(rect()))
            DrawLeafBar(painter, bar, place);
    }
}

void CPageWnd::DrawElement(QPainter& painter) const
{
    const QRect r = drawingRect();
    const bool focused = hasFocus();
    const QColor band = m_host.color(focused ? FocusedBand : Band);
    const QColor labelColour = m_host.color(focused ? FocusedLabel : Label);
    const bool page = m_parentStrip && m_parentStrip->isTopLevel();
    if (r.left() > 0) {
        painter.fillRect(QRect(0, 0, r.left(), height()), m_host.color(page ? StripBackground : PageBody));
        if (!page) {
            painter.setPen(m_host.color(Outline));
            painter.drawLine(0, 0, 0, height() - 1);
        }
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath outline = rounded(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setClipPath(outline);
    painter.fillRect(r, m_host.color(PageBody));
    painter.fillRect(QRect(r.left(), 0, r.width(), m_header.height()), band);
    painter.restore();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_host.color(Outline), 1));
    painter.drawPath(outline);
    painter.restore();
    const QString label = painter.fontMetrics().elidedText(m_label,
                                                           Qt::ElideRight, std::max(r.width() - 14, 0));
    painter.setPen(labelColour);
    drawUpright(painter, QRect(r.left() + 7, 1, std::max(r.width() - 14, 0), m_header.height() - 2),
                [&](const QRect& area) { painter.drawText(area, Qt::AlignCenter, label); });
    painter.setPen(m_host.color(Rule));
    painter.drawLine(r.left(), m_header.height(), r.right(), m_header.height());
    if (!m_thumbnail.isNull()) {
        painter.save();
        painter.setClipRect(QRect(r.left() + 1, m_header.height() + 1, r.width() - 2, m_thumbnail.height()));
        drawUpright(painter, m_thumbnailRect.translated(0, 1),
                    [&](const QRect& area) { painter.drawImage(area.topLeft(), m_thumbnail); });
        painter.restore();
        const int below = m_thumbnailRect.bottom() + 2;
        painter.drawLine(r.left(), below, r.right(), below);
    }
}

void CPageWnd::DrawLeafBar(QPainter& painter, const CPageElement& bar, const QRect& q) const
{
    const int mediaWidth = m_scale.toPixels(bar.element->GetMediaDuration());
    const bool full = q.width() >= mediaWidth;
    const int fill = bar.selected ? (full ? SelectedFull : SelectedShort) : (full ? Full : Short);
    painter.fillRect(q, m_host.color(fill));
    if (!bar.label.isEmpty() && q.width() > 10) {
        const QRect textArea = q.adjusted(5, 0, -5, 0);
        painter.setPen(m_host.color(bar.selected ? FocusedLabel : Label));
        const QString text = painter.fontMetrics().elidedText(bar.label, Qt::ElideRight, textArea.width());
        drawUpright(painter, textArea, [&](const QRect& area) { painter.drawText(area, Qt::AlignCenter, text); });
    }
    for (const int x : {q.left() + 3, q.right() + 1 - 5}) {
        const QRect grip(x, q.top() + 2, 2, q.height() - 4);
        painter.fillRect(grip, m_host.color(GripDark));
        painter.fillRect(grip.adjusted(0, 0, -1, -1), m_host.color(GripLight));
    }
    painter.setPen(m_host.color(BarFrame));
    painter.drawRect(q.adjusted(0, 0, -1, -1));
}

// --- selection

void CPageWnd::ShowDocumentSelection()
{
    CMMSController* doc = document();
    if (!doc)
        return;
    CElement* page = nullptr;
    CElement* item = nullptr;
    doc->GetSelection(&page, &item);
    if (!page)
        return;
    for (CPageElement& bar : m_bars) {
        if (bar.element == page && bar.strip) {
            bar.strip->setFocus(Qt::OtherFocusReason);
            bar.strip->MarkSelected(item);
        }
    }
}

void CPageWnd::MarkSelected(const CElement* element)
{
    if (!element)
        return;
    const auto found = std::find_if(m_bars.begin(), m_bars.end(),
                                    [&](const CPageElement& bar) { return bar.element == element; });
    if (found != m_bars.end())
        found->selected = true;
    update();
}

void CPageWnd::ClearSelectionMarks()
{
    for (CPageElement& bar : m_bars)
        bar.selected = false;
    update();
}

void CPageWnd::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (CMMSController* doc = document())
        doc->SetStripFocus(true);
    update();
}

void CPageWnd::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (CMMSController* doc = document())
        doc->SetStripFocus(false);
    ClearSelectionMarks();
}

// --- hit testing

StripHitZone CPageWnd::HitTest(QPoint point)
{
    m_dragTarget.reset();
    if (m_thumbnailHit.contains(point))
        return StripHitZone::Thumbnail;
    const int begin = GetBeginOffset();
    const bool inLeftGrip = point.x() >= begin && point.x() < begin + kContainerGrip;
    if (point.y() >= m_header.top() && point.y() < m_header.top() + m_header.height()) {
        if (isTopLevel())
            return StripHitZone::None;
        if (inLeftGrip)
            return StripHitZone::LeftEdge;
    } else {
        if (const auto index = BarAt(barRects(), stacking(), point - GetContentOrigin())) {
            m_dragTarget = index;
            return BarZone(barRect(*index), point.x());
        }
        if (isTopLevel())
            return StripHitZone::None;
        if (inLeftGrip)
            return StripHitZone::LeftEdge;
    }
    if (point.x() > width() - kContainerGrip)
        return StripHitZone::RightEdge;
    const bool inBand = point.y() >= 0 && point.y() < m_header.height();
    return inBand ? StripHitZone::Body : StripHitZone::None;
}

void CPageWnd::SetCursorForPoint(QPoint point)
{
    if (m_thumbnailHit.contains(point)) {
        setCursor(ThumbnailCursor(m_host));
        return;
    }
    const bool inBand = point.y() < m_header.height();
    if (!inBand) {
        if (const auto index = BarAt(barRects(), stacking(), point - GetContentOrigin())) {
            const QRect bar = barRect(*index);
            const bool inside = point.x() >= bar.left() + kEdgeGrip && point.x() <= bar.right() + 1 - kEdgeGrip;
            setCursor(inside ? Qt::ArrowCursor : Qt::SizeHorCursor);
            return;
        }
    }
    if (isTopLevel()) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    const int begin = GetBeginOffset();
    const bool edge = (point.x() >= begin && point.x() < begin + kContainerGrip) || point.x() > width() - kContainerGrip;
    setCursor(edge ? Qt::SizeHorCursor : Qt::ArrowCursor);
}

CElement* CPageWnd::GetInsertAnchor(QPoint point) const
{
    const auto index = InsertAnchor(barRects(), stacking(), point - GetContentOrigin());
    return index ? m_bars[std::size_t(*index)].element : nullptr;
}

// --- mouse editing

void CPageWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint point = logical(event->position().toPoint());
    SetCursorForPoint(point);
    m_dragMode = HitTest(point);
    if (m_dragMode == StripHitZone::Body)
        m_dragStart = QRect(point - QPoint(1, 1), QSize(3, 3));
    if (!isTopLevel()) {
        setFocus(Qt::MouseFocusReason);
        if (CMMSController* doc = document()) {
            ClearSelectionMarks();
            CElement* item = nullptr;
            if (m_dragTarget) {
                m_bars[std::size_t(*m_dragTarget)].selected = true;
                item = m_bars[std::size_t(*m_dragTarget)].element;
            }
            doc->SetSelection(m_container, item);
            update();
        }
    }
}

void CPageWnd::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = logical(event->position().toPoint());
    emit rulerMark(event->globalPosition().toPoint().x());
    if (m_dragMode == StripHitZone::LeftEdge || m_dragMode == StripHitZone::RightEdge) {
        OnDragMove(point);
    } else if (m_dragMode == StripHitZone::Body && (event->buttons() & Qt::LeftButton)) {
        if (!m_dragStart.contains(point))
            DragOut();
    } else {
        SetCursorForPoint(point);
    }
}

void CPageWnd::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = logical(event->position().toPoint());
    SetCursorForPoint(point);
    if (m_dragMode == StripHitZone::Thumbnail && m_container)
        emit editPage(m_container);
    m_dragMode = StripHitZone::None;
}

void CPageWnd::SetElementTime(CElement* element, int left, int right)
{
    if (!element)
        return;
    element->SetTime(TimeAttribute::Begin, Milliseconds(m_scale.toMilliseconds(left)));
    element->SetTime(TimeAttribute::End, Milliseconds(m_scale.toMilliseconds(right)));
    element->SetTime(TimeAttribute::Dur, TimeValue{});
    if (CMMSController* doc = document())
        doc->SetModifiedFlag(true);
}

void CPageWnd::OnDragMove(QPoint point)
{
    if (stacking() == Stacking::Rows)
        DragRows(point);
    else
        DragSlots(point);
}

void CPageWnd::DragRows(QPoint point)
{
    const int begin = GetBeginOffset();
    if (!m_dragTarget) {
        DragContainer(point.x());
        return;
    }
    CPageElement& bar = m_bars[std::size_t(*m_dragTarget)];
    const Span span = DragBar(m_dragMode, {bar.rect.left(), bar.rect.right() + 1}, point.x() - begin,
                              width() - begin);
    SetElementTime(bar.element, span.left, span.right);
    RequestRelayout();
}

void CPageWnd::DragSlots(QPoint point)
{
    const int begin = GetBeginOffset();
    const int childrenWidth = isTopLevel() ? 0 : GetChildrenExtent().width();
    if (!m_dragTarget) {
        if (!isTopLevel())
            DragContainer(point.x());
        return;
    }
    const int index = *m_dragTarget;
    CPageElement& bar = m_bars[std::size_t(index)];
    const int slot = barRect(index).left() - bar.rect.left();
    const int right = bar.rect.right() + 1;
    const int limit = childrenWidth < width() ? right + (width() - begin - childrenWidth) : right;
    const Span span = DragBar(m_dragMode, {bar.rect.left(), right}, point.x() - slot, limit);
    SetElementTime(bar.element, span.left, span.right);
    RequestRelayout();
}

void CPageWnd::DragContainer(int p)
{
    const bool parentRows = m_parentStrip && m_parentStrip->stacking() == Stacking::Rows;
    const Span current{GetBeginOffset(), width()};
    const int childrenWidth = GetChildrenExtent().width();
    const Span span = parentRows ? DragRowContainer(m_dragMode, current, p, childrenWidth)
                                 : DragSlotContainer(m_dragMode, current, p, childrenWidth);
    SetElementTime(m_container, span.left, span.right);
    RequestRelayout();
}

void CPageWnd::RequestRelayout()
{
    CPageWnd* top = this;
    while (top->m_parentStrip)
        top = top->m_parentStrip;
    QMetaObject::invokeMethod(top, [top] { top->Relayout(); }, Qt::QueuedConnection);
}

void CPageWnd::RequestRebuild()
{
    // Queued: the rebuild deletes strips, this one among them, whose handler is still running.
    CPageWnd* top = this;
    while (top->m_parentStrip)
        top = top->m_parentStrip;
    if (top->m_rebuildQueued)
        return;
    top->m_rebuildQueued = true;
    QMetaObject::invokeMethod(top, [top] {
        top->m_rebuildQueued = false;
        if (CMMSController* doc = top->document())
            doc->NotifyViews(nullptr, UpdateHint::PageEdited, nullptr);
    }, Qt::QueuedConnection);
}

// --- dragging out

void CPageWnd::DragOut()
{
    m_dragMode = StripHitZone::None;
    CMMSController* doc = document();
    CElement* element = m_dragTarget ? m_bars[std::size_t(*m_dragTarget)].element : m_container;
    if (!doc || !element)
        return;
    const QByteArray block = doc->CopySelectionToGlobal(*element);
    if (block.isEmpty())
        return;
    auto mime = std::make_unique<QMimeData>();
    mime->setData(m_host.privateFormat(), block);
    QList<QUrl> files;
    collectFiles(*element, QDir(m_host.temporaryFolder()), files);
    if (!files.isEmpty())
        mime->setUrls(files);
    mime->setText(element->GetKind() == ElementKind::Text ? element->GetText()
                                                          : elementLabel(m_host, *element, std::nullopt));
    // The drag may rebuild the strips; nothing of this one is used after it.
    StripHost& host = m_host;
    if (host.runDrag(this, std::move(mime)) == Qt::MoveAction)
        host.mainWindowCommand(stripids::kRefreshCommand);
}

// --- dropping in

int CPageWnd::ChildrenOfKind(ElementKind kind) const
{
    return int(std::count_if(m_bars.begin(), m_bars.end(),
                             [kind](const CPageElement& bar) { return bar.element->GetKind() == kind; }));
}

bool CPageWnd::CanAccept(ElementKind kind) const
{
    const CEditorCapability& capability = CEditorCapability::Current();
    if (isTopLevel()) {
        if (capability.GetBodyTypeLimit(kind) != 0)
            return true;
        const int maxPages = capability.GetMaxPages();
        if (maxPages >= 0 && int(m_bars.size()) >= maxPages)
            return false;
        return capability.GetPageTypeLimit(kind) != 0;
    }
    const int limit = capability.GetPageTypeLimit(kind);
    if (limit != -1) {
        if (ChildrenOfKind(kind) >= limit)
            return false;
        const int maxObjects = capability.GetMaxObjectsPerPage();
        if (maxObjects != -1 && int(m_bars.size()) >= maxObjects)
            return false;
    }
    const bool unrestricted = capability.IsUnrestricted();
    const auto allowed = [&](ElementKind k) { return capability.GetPageTypeLimit(k) != 0; };
    switch (kind) {
    case ElementKind::Video:
        return allowed(kind) && ChildrenOfKind(ElementKind::Img) == 0
               && (unrestricted || ChildrenOfKind(ElementKind::Audio) == 0);
    case ElementKind::Audio:
        return allowed(kind) && (unrestricted || ChildrenOfKind(ElementKind::Video) == 0);
    case ElementKind::Img:
        return allowed(kind) && ChildrenOfKind(ElementKind::Video) == 0;
    default:
        return true;
    }
}

bool CPageWnd::IsAudioFileAllowed(const QString& path) const
{
    if (CEditorCapability::Current().GetAllowOtherAudio())
        return true;
    QString passThrough;
    CMMSController::GetSupportedExtensions(nullptr, nullptr, &passThrough, nullptr);
    return FindFileByExtension({path}, extensionEntries(passThrough)).isEmpty();
}

QString CPageWnd::ExtensionsFor(ElementKind kind) const
{
    QString video;
    QString audio;
    QString passThrough;
    QString image;
    CMMSController::GetSupportedExtensions(&video, &audio, &passThrough, &image);
    switch (kind) {
    case ElementKind::Img: return extensionEntries(image);
    case ElementKind::Video: return extensionEntries(video);
    case ElementKind::Audio:
        return extensionEntries(CEditorCapability::Current().GetAllowOtherAudio() ? audio + passThrough : audio);
    default: return {};
    }
}

std::optional<ElementKind> CPageWnd::DroppedKind(const QString& path) const
{
    for (const ElementKind kind : {ElementKind::Img, ElementKind::Video, ElementKind::Audio})
        if (CanAccept(kind) && !FindFileByExtension({path}, ExtensionsFor(kind)).isEmpty())
            return kind;
    return std::nullopt;
}

bool CPageWnd::isMessageFile(const QString& path) const
{
    const QString extension = m_host.text(stripids::kMessageExtensionText).toLower();
    return !extension.isEmpty() && u'.' + QFileInfo(path).suffix().toLower() == extension;
}

Qt::DropAction CPageWnd::dropFilesEnter(const DropNames& names, QRegion& accept)
{
    bool accepted = std::any_of(names.names.begin(), names.names.end(),
                                [this](const QString& name) { return DroppedKind(name).has_value(); });
    if (names.format == DropNames::Format::ShellFiles
        && std::any_of(names.names.begin(), names.names.end(), [this](const QString& n) { return isMessageFile(n); }))
        accepted = true;
    if (!accepted)
        return Qt::IgnoreAction;
    accept += visual(drawingRect());
    return Qt::CopyAction;
}

Qt::DropAction CPageWnd::dropDataEnter(const QMimeData& mime, QRegion& accept)
{
    Qt::DropAction effect = Qt::IgnoreAction;
    if (mime.hasFormat(m_host.privateFormat())) {
        const QByteArray block = mime.data(m_host.privateFormat());
        int passThroughIndex = -1;
        const auto kind = CMMSController::GetClipboardElementKind(block, &passThroughIndex);
        const bool audioRefused = kind == ElementKind::Audio && passThroughIndex >= 0
                                  && !CEditorCapability::Current().GetAllowOtherAudio();
        const auto contents = ElementClipboardBlock::Read(block);
        if (kind && contents && CanAccept(*kind) && !audioRefused)
            effect = contents->senderWindow == m_host.senderId() ? Qt::MoveAction : Qt::CopyAction;
    } else if (mime.hasText() && CanAccept(ElementKind::Text)) {
        effect = Qt::CopyAction;
    }
    if (effect != Qt::IgnoreAction)
        accept += visual(drawingRect());
    return effect;
}

QPoint CPageWnd::dropPoint() const
{
    return m_lastDropPoint;
}

bool CPageWnd::dropData(const QMimeData& mime, Qt::DropAction action)
{
    CMMSController* doc = document();
    if (!doc)
        return false;
    CElement* anchor = GetInsertAnchor(dropPoint());
    if (mime.hasFormat(m_host.privateFormat())) {
        auto contents = CMMSController::ReadClipboardBlock(mime.data(m_host.privateFormat()));
        if (!contents || !contents->element)
            return false;
        if (action == Qt::MoveAction) {
            // Only this composer's own elements move; anything else is copied with its files.
            if (contents->senderWindow != m_host.senderId())
                return false;
            return MoveElementToPoint(contents->element->GetAttribute(ElementAttribute::Id), dropPoint());
        }
        if (action != Qt::CopyAction)
            return false;
        const bool added = doc->AddMediaItem(std::move(contents->element), m_container, anchor, contents->folder, false);
        RequestRebuild();
        return added;
    }
    if (!mime.hasText())
        return false;
    const bool added = doc->AddTextItem(m_container, anchor, mime.text()) != nullptr;
    RequestRebuild();
    return added;
}

bool CPageWnd::MoveElementToPoint(const QString& id, QPoint point)
{
    CMMSController* doc = document();
    CElement* element = doc && !id.isEmpty() ? doc->FindElementByID(id) : nullptr;
    if (!element)
        return false;
    // A page dropped into itself, or a container into its own subtree, cannot move there.
    if (m_container && element->Contains(m_container))
        return false;
    CElement* anchor = GetInsertAnchor(point);
    CElement* target = m_container;
    if (isTopLevel() && !isContainer(*element)) {
        if (doc->InsertElement(doc->CreateElement(ElementKind::Par), nullptr, anchor) == 0)
            return false;
        target = anchor ? doc->GetNextElement(anchor) : doc->GetBody()->GetAt(0);
        anchor = nullptr;
    }
    const bool moved = doc->MoveElement(element, target, anchor) != 0;
    doc->SetModifiedFlag(moved);
    doc->UpdateSizeStatus();
    if (moved && target)
        target->PropagateDuration(element);
    return moved;
}

bool CPageWnd::dropFiles(const DropNames& names, Qt::DropAction action)
{
    if (names.names.isEmpty() || names.names.first().isEmpty())
        return false;
    const QString path = names.names.first();
    if (names.format == DropNames::Format::ShellFiles && isMessageFile(path)) {
        m_host.openMessageFile(path);
        return action != Qt::IgnoreAction;
    }
    QMetaObject::invokeMethod(this, [this, path] { InsertDroppedFile(path); }, Qt::QueuedConnection);
    return action != Qt::IgnoreAction;
}

void CPageWnd::InsertDroppedFile(const QString& path)
{
    CMMSController* doc = document();
    const auto kind = DroppedKind(path);
    if (doc && kind) {
        CElement* anchor = GetInsertAnchor(dropPoint());
        std::unique_ptr<CElement> element = doc->CreateElement(*kind);
        element->SetAttribute(ElementAttribute::Src, QFileInfo(path).fileName());
        if (*kind != ElementKind::Audio)
            element->SetAttribute(ElementAttribute::Region, QStringLiteral("Image"));
        doc->AddMediaItem(std::move(element), m_container, anchor, path, true);
    }
    RequestRebuild();
}

void CPageWnd::dragOver(Qt::DropAction, QPoint point)
{
    m_lastDropPoint = logical(point);
}

void CPageWnd::dragLeave()
{
    update();
}

QString CPageWnd::dropFolder()
{
    return m_host.temporaryFolder();
}

QStringList CPageWnd::chooseFiles(const DropNames& names)
{
    const CEditorCapability& capability = CEditorCapability::Current();
    const auto room = [&](ElementKind kind, int onStrip) {
        const int limit = capability.GetPageTypeLimit(kind);
        return limit != 0 && (limit == -1 || limit > onStrip);
    };
    QString video;
    QString audio;
    QString passThrough;
    QString image;
    CMMSController::GetSupportedExtensions(&video, &audio, &passThrough, &image);
    QString chosen;
    if (room(ElementKind::Img, ChildrenOfKind(ElementKind::Img)))
        chosen = FindFileByExtension(names.names, extensionEntries(image));
    if (chosen.isEmpty() && room(ElementKind::Audio, ChildrenOfKind(ElementKind::Audio)))
        chosen = FindFileByExtension(names.names, extensionEntries(audio + passThrough));
    if (chosen.isEmpty() && room(ElementKind::Video, ChildrenOfKind(ElementKind::Video)))
        chosen = FindFileByExtension(names.names, extensionEntries(video));
    return chosen.isEmpty() ? QStringList() : QStringList{chosen};
}

QString CPageWnd::preferredDataFormat() const
{
    return m_host.privateFormat();
}
