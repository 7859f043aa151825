// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/views/PageWnd.h"

#include "composer/views/AddPageWnd.h"
#include "composer/views/StripHost.h"
#include "composer/views/internal/StripElements.h"
#include "message/document/MMSController.h"
#include "message/smil/EditorCapability.h"
#include "message/smil/FitSize.h"
#include "message/smil/Region.h"
#include "message/smil/RootLayout.h"
#include "message/smil/SmilBody.h"
#include "message/smil/SmilLayout.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

using namespace stripelements;
using namespace stripgeometry;

namespace {

// Shows a message document as a tree of time strips: the top-level strip holds a bar for each
// page, and an element that is a container gets a child strip of its own. Build turns the model
// into bars, then Relayout turns times into pixels, inner strips before outer ones. Positions are
// kept left to right and mirrored only when widgets are placed or things are drawn. The bars hold
// plain pointers to the document's elements, so a change in the elements needs a new Build before
// the next Relayout.
constexpr int kNestedBandHeight = 25;
// Serves both as the top-level header's height when there are pages and as the offset of the pages
// from the top.
constexpr int kTopBandHeight = 12;
constexpr int kTileGap = 40;
constexpr int kCornerDiameter = 15;
// Also the add-page tile's distance from the top, see PlaceTile.
constexpr int kBottomMargin = 12;
// The add-page tile stays while the estimate plus this much is below the class's maximum.
constexpr std::uint64_t kNewPageReserve = 512;

// Colours of the application's colour table.
enum Colour : int {
    FocusedLabel = 10,
    Label = 11,
    // A leaf bar takes a Full colour when it is at least as wide as its media lasts, and a Short
    // one when it cuts the media off.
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

QPainterPath rounded(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, kCornerDiameter / 2.0, kCornerDiameter / 2.0);
    return path;
}

} // namespace

// A strip without a parent strip starts with no header height; Build sets it once the number of
// pages is known. A nested strip has its band from the start, because RenderThumbnail places the
// picture below it.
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
        // Signals climb one strip at a time to the top-level one. rulerMark waits for the event
        // loop at each level, while editPage arrives within the emitting call.
        connect(this, &CPageWnd::rulerMark, m_parentStrip, &CPageWnd::rulerMark, Qt::QueuedConnection);
        connect(this, &CPageWnd::editPage, m_parentStrip, &CPageWnd::editPage);
    }
}

CPageWnd::~CPageWnd()
{
    m_dropTarget->Revoke();
}

// Asked from the host on each call and not kept, so it follows a change of the active document;
// callers check it for null.
CMMSController* CPageWnd::document() const
{
    return m_host.activeDocument();
}

Stacking CPageWnd::stacking() const
{
    return m_stacking;
}

// --- building

void CPageWnd::ClearBars()
{
    for (CPageElement& bar : m_bars) {
        // A strip may be inside one of its own handlers (a drop, a click): it goes once they
        // have returned.
        if (bar.strip) {
            // The strip stays a child of this widget until the event loop deletes it, so it must
            // be hidden now or it would show among the new bars.
            bar.strip->hide();
            bar.strip->deleteLater();
        }
    }
    m_bars.clear();
    m_dragTarget.reset();
}

// Recurses with Build: a container's strip builds its own children before the bar is stored, so
// the whole subtree exists on return. Only pages get a number, which goes into the label.
void CPageWnd::AppendBar(CMMSController* document, CElement* element, std::optional<int> pageNumber)
{
    CPageElement bar;
    bar.element = element;
    bar.label = elementLabel(m_host, *element, pageNumber);
    if (isContainer(*element)) {
        auto* strip = new CPageWnd(this, m_host, this);
        // Relayout does not pass the scale down, so a new strip has to take it here or it would
        // measure its times with another scale than its parent.
        strip->m_scale = m_scale;
        strip->m_label = bar.label;
        strip->Build(document, element);
        // A child widget created after its parent became visible stays hidden until it is shown
        // explicitly.
        strip->show();
        bar.strip = strip;
    }
    m_bars.push_back(std::move(bar));
}

// With a container this fills a nested strip and leaves the layout to the caller; with null it
// fills the top-level strip from the document's body and lays out the whole tree. A null document
// leaves the top level empty, but it is still laid out.
void CPageWnd::Build(CMMSController* document, CElement* container)
{
    ClearBars();
    m_container = container;
    // The children of a par run at the same time, so each gets a row; all else, the top level
    // included, runs one after another in slots.
    m_stacking = container && container->GetKind() == ElementKind::Par ? Stacking::Rows : Stacking::Slots;
    // Cleared first because RenderThumbnail may return without a picture; the empty rectangle then
    // adds no height to the strip.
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
    // The new strips have neither focus nor marks, so both are restored from the selection the
    // document keeps.
    ShowDocumentSelection();
    Relayout();
}

// Creates the tile on first use and keeps it over later builds. This only decides whether it
// shows; PlaceTile applies that during Relayout.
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
    // A negative maximum means no limit on pages. With a maximum of 10, the tile shows at 9 pages
    // and goes at 10.
    const bool roomForPage = maxPages < 0 || int(m_bars.size()) < maxPages;
    // An estimate of 1000 needs a maximum above 1512. A negative maximum counts as 0 and so leaves
    // no room, unlike the page limit.
    const bool roomForBytes = document.EstimateMessageSize() + kNewPageReserve
                              < std::uint64_t(std::max(capability.GetMaxMessageSize(), 0));
    m_tileShown = roomForPage && roomForBytes;
}

// Paints the container's children in bar order into a small picture of the page, a later child
// over an earlier one. Without a root layout of positive size there is no thumbnail.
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
    // From here on everything is given in layout coordinates: with a layout 200 wide and a
    // thumbnail 100 wide, x = 50 lands on 25.
    painter.scale(double(size.width()) / width, double(size.height()) / height);
    painter.setFont(m_font);
    const Rect whole{0, 0, width, height};
    for (const CPageElement& bar : m_bars) {
        const CElement& element = *bar.element;
        // The element's own region comes first, then the one its attribute names in the current
        // layout; an element with neither is left out of the picture.
        const CRegion* region = element.GetRegion();
        if (!region)
            region = CSmilDocument::FindRegionInLayout(element.GetAttribute(ElementAttribute::Region), layout);
        if (!region)
            continue;
        const Rect r = region->GetRect(whole);
        // The region's right and bottom are exclusive while QRect's corners are inclusive: 0 to
        // 100 becomes 0 to 99, still 100 wide.
        QRect area(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
        if (m_host.isRightToLeft())
            area.moveLeft(width - area.right() - 1);
        const ColorRef regionColour = region->GetBackgroundColor();
        painter.fillRect(area, regionColour == kColorNotSet ? rootFill : ColorFromRef(regionColour));
        const QImage& image = element.GetThumbnail();
        if ((element.GetKind() == ElementKind::Img || element.GetKind() == ElementKind::Video) && !image.isNull()) {
            // Any fit mode without a case below keeps the image's own size, drawn from the
            // region's top left corner.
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
    // QImage makes a deep copy when assigned during painting, so the painter ends first.
    painter.end();
    m_thumbnail = picture;
    // The left edge is provisional; PlaceChildren centres the picture once the strip's width is
    // known.
    m_thumbnailRect = QRect(QPoint(0, m_header.height()), size);
}

// --- geometry

void CPageWnd::SetTimeScale(const TimeScale& scale)
{
    ApplyScale(scale);
    Relayout();
}

// Hands the scale to the whole subtree without any layout, so that SetTimeScale needs just one
// Relayout for the tree.
void CPageWnd::ApplyScale(const TimeScale& scale)
{
    m_scale = scale;
    for (CPageElement& bar : m_bars)
        if (bar.strip)
            bar.strip->ApplyScale(scale);
}

// Scrolling changes no size, so the children are only moved and the extents stay as they are.
void CPageWnd::SetOrigin(int scrollX, int scrollY)
{
    m_scrollX = scrollX;
    m_scrollY = scrollY;
    PlaceChildren();
    update();
}

int CPageWnd::GetBeginOffset() const
{
    return m_beginOffset;
}

// The width BarSpan is given besides the element's times: the children's width for a container,
// the media's own length for a leaf. Both must be up to date, so Relayout sets them before it
// asks.
int CPageWnd::fallbackWidth(const CPageElement& bar) const
{
    if (bar.strip)
        return bar.strip->GetChildrenExtent().width();
    return bar.mediaWidth;
}

// The only place besides building that reads the model: painting works from what it keeps, so
// a strip painted before the rebuild that follows a change touches nothing that has gone.
void CPageWnd::Relayout()
{
    m_beginOffset = 0;
    if (m_container) {
        const TimeValue begin = timeOf(*m_container, TimeAttribute::Begin);
        m_beginOffset = begin.IsSet() ? m_scale.toPixels(begin.value) : 0;
    }
    for (CPageElement& bar : m_bars) {
        // Inner strips go first, because this bar's width and height are taken from their extents.
        if (bar.strip)
            bar.strip->Relayout();
        const CElement& e = *bar.element;
        bar.mediaWidth = m_scale.toPixels(e.GetMediaDuration());
        const Span span = BarSpan(m_scale, timeOf(e, TimeAttribute::Begin), timeOf(e, TimeAttribute::End),
                                  timeOf(e, TimeAttribute::Dur), fallbackWidth(bar));
        const int bottom = bar.strip ? bar.strip->GetExtent().height() : kItemBarHeight;
        // The span's right end is exclusive: 10 to 30 gives pixels 10 to 29. The rectangle is
        // relative to the bar's slot, so its left edge is the delay before the element begins.
        bar.rect = QRect(QPoint(span.left, 0), QPoint(span.right - 1, bottom - 1));
        if (span.right == span.left)
            bar.rect.setWidth(0);
    }
    // ComputeExtent reads the stored children's extent, so the order of these two matters.
    m_childrenExtent = ComputeChildrenExtent();
    m_extent = ComputeExtent();
    // The resize has to come before PlaceChildren, which mirrors positions within the current
    // width when the layout runs right to left.
    if (!isTopLevel() && size() != m_extent)
        resize(m_extent);
    PlaceChildren();
    update();
    if (isTopLevel())
        emit stripResized();
}

QSize CPageWnd::GetChildrenExtent() const
{
    return m_childrenExtent;
}

QSize CPageWnd::GetExtent() const
{
    return m_extent;
}

// Rows add up heights and take the widest bar; slots add up widths and take the tallest. A leaf's
// width counts from its slot's start, so its begin delay is included.
QSize CPageWnd::ComputeChildrenExtent() const
{
    int width = 0;
    int height = 0;
    const bool rows = stacking() == Stacking::Rows;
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

// A container's width follows from its own times and its children; the top level is as wide as its
// pages. Header, thumbnail and bottom margin add to the height: a nested strip without a thumbnail
// is 25 + 12 = 37 taller than its children.
QSize CPageWnd::ComputeExtent() const
{
    const QSize children = m_childrenExtent;
    int width = children.width();
    int height = children.height() + kBottomMargin + m_header.height() + m_thumbnailRect.height();
    if (m_container) {
        const CElement& c = *m_container;
        width = ContainerWidth(m_scale, timeOf(c, TimeAttribute::Begin), timeOf(c, TimeAttribute::End),
                               timeOf(c, TimeAttribute::Dur), children.width());
    }
    // The tile's room is counted as soon as the tile exists, shown or not, so the width does not
    // jump when it is hidden.
    if (isTopLevel() && m_tile) {
        width += CAddPageWnd::kWidth + kTileGap;
        height = std::max(height, CAddPageWnd::kHeight + kBottomMargin);
    }
    return {width, height};
}

// Only the top-level strip applies the scroll offset; nested strips are child widgets and move
// along with it. Their content starts after the begin delay and below the header and thumbnail.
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

// Walks the slots in the order of the bars and returns one logical rectangle per bar, index for
// index with m_bars; placing and painting both rely on that match.
std::vector<QRect> CPageWnd::PlacedBars() const
{
    std::vector<QRect> placed;
    placed.reserve(m_bars.size());
    QPoint slot = GetContentOrigin();
    const bool rows = stacking() == Stacking::Rows;
    for (const CPageElement& bar : m_bars) {
        // A strip fills its slot from the very start, because it draws its begin delay itself; a
        // leaf bar is shifted within the slot by its own delay.
        placed.push_back(bar.strip ? QRect(slot, bar.strip->GetExtent()) : bar.rect.translated(slot));
        if (rows)
            slot.ry() += bar.rect.bottom() + 1 + kRowGap;
        else
            slot.rx() += bar.rect.right() + 1;
    }
    return placed;
}

// An index out of range, a negative one included, makes at() throw.
QRect CPageWnd::barRect(int index) const
{
    return PlacedBars().at(std::size_t(index));
}

// The part of the strip in which the element runs; what lies left of it is the delay before it
// begins.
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
        // Equal geometry is skipped, which spares the strip needless move and resize events.
        if (strip->geometry() != place)
            strip->setGeometry(place);
    }
    m_header.setLeft(drawingRect().left());
    m_header.setRight(drawingRect().right());
    if (!m_thumbnail.isNull()) {
        // Centres the picture in the header: with a header from 100 to 299 and a picture 80 wide,
        // x is 160. A picture wider than the header sticks out equally on both sides.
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
    // isVisibleTo tells whether the tile itself is hidden; isVisible would also be false while
    // only an ancestor is hidden and so prompt needless calls.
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

// The counterpart of visual for a single point: in a width of 200, x = 10 becomes 189.
QPoint CPageWnd::logical(QPoint point) const
{
    return m_host.isRightToLeft() ? QPoint(width() - 1 - point.x(), point.y()) : point;
}

// Drops the mirroring for the time of the call and passes the mirrored place instead, so text
// stays readable at the spot where the shapes around it land. A clip set before still holds.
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
        // Together these map x to width - x, the same mirroring visual does for rectangles.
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
        // Nested strips are widgets and paint themselves.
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
    // The delay before the element begins: a page shows the strip's background there, a deeper
    // container the body colour of the page around it.
    if (r.left() > 0) {
        painter.fillRect(QRect(0, 0, r.left(), height()), m_host.color(page ? StripBackground : PageBody));
        if (!page) {
            painter.setPen(m_host.color(Outline));
            painter.drawLine(0, 0, 0, height() - 1);
        }
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The half pixel puts the one-pixel outline on pixel centres, so antialiasing does not blur
    // its straight edges.
    const QPainterPath outline = rounded(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setClipPath(outline);
    painter.fillRect(r, m_host.color(PageBody));
    painter.fillRect(QRect(r.left(), 0, r.width(), m_header.height()), band);
    // Ends the clip before the outline is drawn, which would otherwise lose its outer half.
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
        // A tile narrower than the thumbnail shows all of it, smaller, rather than its middle.
        const int room = std::max(r.width() - 2, 1);
        // One pixel down, as the rule just drawn takes the first line below the header. With a
        // header of 25 and a picture 60 high, the rule is at 25, the picture at 26 to 85 and the
        // lower rule at 86.
        QRect shown = m_thumbnailRect.translated(0, 1);
        if (m_thumbnail.width() > room) {
            // An 80 by 60 picture with room for 40 is drawn 40 by 30, starting just inside the
            // left border.
            shown.setSize(m_thumbnail.size().scaled(room, m_thumbnail.height(), Qt::KeepAspectRatio));
            shown.moveLeft(r.left() + 1);
        }
        drawUpright(painter, shown, [&](const QRect& area) { painter.drawImage(area, m_thumbnail); });
        painter.restore();
        const int below = m_thumbnailRect.bottom() + 2;
        painter.drawLine(r.left(), below, r.right(), below);
    }
}

void CPageWnd::DrawLeafBar(QPainter& painter, const CPageElement& bar, const QRect& q) const
{
    const bool full = q.width() >= bar.mediaWidth;
    const int fill = bar.selected ? (full ? SelectedFull : SelectedShort) : (full ? Full : Short);
    painter.fillRect(q, m_host.color(fill));
    if (!bar.label.isEmpty() && q.width() > 10) {
        const QRect textArea = q.adjusted(5, 0, -5, 0);
        painter.setPen(m_host.color(bar.selected ? FocusedLabel : Label));
        const QString text = painter.fontMetrics().elidedText(bar.label, Qt::ElideRight, textArea.width());
        drawUpright(painter, textArea, [&](const QRect& area) { painter.drawText(area, Qt::AlignCenter, text); });
    }
    // The two grips sit 3 pixels in from either end: on a bar 50 wide they cover 3 to 4 and 45 to
    // 46.
    for (const int x : {q.left() + 3, q.right() + 1 - 5}) {
        const QRect grip(x, q.top() + 2, 2, q.height() - 4);
        painter.fillRect(grip, m_host.color(GripDark));
        // One pixel smaller each way, so the dark grip shows through as a shadow along two edges.
        painter.fillRect(grip.adjusted(0, 0, -1, -1), m_host.color(GripLight));
    }
    painter.setPen(m_host.color(BarFrame));
    // A one-pixel pen draws the right and bottom lines just past the rectangle, hence the smaller
    // size.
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

// Looks only at this strip's own bars, not into nested strips, and leaves earlier marks standing;
// null changes nothing.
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

// Marks last only as long as the focus. When it moves between strips, Qt sends the focus-out
// first, so the document's last word is the true from focusInEvent.
void CPageWnd::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (CMMSController* doc = document())
        doc->SetStripFocus(false);
    ClearSelectionMarks();
}
