// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "composer/views/DropTarget.h"
#include "composer/views/StripGeometry.h"
#include "composer/views/TimeScale.h"
#include "message/smil/SmilTypes.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CAddPageWnd;
class CElement;
class CMMSController;
class StripHost;

// One strip of the storyboard: the top-level strip shows the pages of the body side by side
// with the add-page tile after them; a nested strip shows one page (or a par or seq inside
// one) with its header band, its thumbnail and one bar per child, nested containers again as
// strips. Bars point into the model only until the next build. Edits go through the document,
// except the begin and end that dragging a bar writes. UI thread only.
class CPageWnd : public QWidget, public DropHost {
    Q_OBJECT
public:
    // One bar: an element of the container, with its nested strip when it is a par or seq.
    struct CPageElement {
        QRect rect; // relative to the bar's slot
        QString label;
        CElement* element = nullptr;
        QPointer<CPageWnd> strip;
        bool selected = false;
        int mediaWidth = 0; // the media's duration in pixels
    };

    // A top-level strip when `parentStrip` is null.
    CPageWnd(QWidget* parent, StripHost& host, CPageWnd* parentStrip = nullptr);
    ~CPageWnd() override;

    // Rebuilds the bars from `container`'s children, or from the body's pages for null.
    void Build(CMMSController* document, CElement* container);
    void SetTimeScale(const TimeScale& scale);
    const TimeScale& timeScale() const { return m_scale; }
    // The top-level strip's scroll offsets; the window clips what lies outside.
    void SetOrigin(int scrollX, int scrollY);
    // As of the last layout.
    QSize GetExtent() const;
    QSize GetChildrenExtent() const;
    QPoint GetContentOrigin() const;
    // The container's begin in pixels; 0 without one and in the top-level strip.
    int GetBeginOffset() const;
    void Relayout();

    void ShowDocumentSelection();
    void MarkSelected(const CElement* element);
    void ClearSelectionMarks();

    StripHitZone HitTest(QPoint point);
    // The element after which a drop at `point` goes; null for the start.
    CElement* GetInsertAnchor(QPoint point) const;
    void SetElementTime(CElement* element, int left, int right);
    bool CanAccept(ElementKind kind) const;
    bool IsAudioFileAllowed(const QString& path) const;
    // Moves the element with `id` to `point`; false when it is gone or cannot go there.
    bool MoveElementToPoint(const QString& id, QPoint point);

    bool isTopLevel() const { return !m_parentStrip; }
    const std::vector<CPageElement>& bars() const { return m_bars; }
    // The bar's rectangle in this strip's client area.
    QRect barRect(int index) const;
    CAddPageWnd* addPageTile() const { return m_tile; }
    const QImage& thumbnail() const { return m_thumbnail; }
    QRect thumbnailHitRect() const { return m_thumbnailHit; }

    // DropHost
    Qt::DropAction dropFilesEnter(const DropNames& names, QRegion& accept) override;
    Qt::DropAction dropDataEnter(const QMimeData& data, QRegion& accept) override;
    bool dropData(const QMimeData& data, Qt::DropAction action) override;
    bool dropFiles(const DropNames& names, Qt::DropAction action) override;
    void dragOver(Qt::DropAction effect, QPoint point) override;
    void dragLeave() override;
    QString dropFolder() override;
    QStringList chooseFiles(const DropNames& names) override;
    QString preferredDataFormat() const override;

signals:
    // Relayed up the strips to the timeline control.
    void rulerMark(int globalX);
    void stripResized();
    void editPage(CElement* page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Tab goes to the timeline control, which selects the next page.
    bool focusNextPrevChild(bool) override { return false; }

private:
    CMMSController* document() const;
    // Between the strip's logical coordinates, where time runs rightwards, and the window's;
    // they differ right to left.
    QRect visual(const QRect& area) const;
    QPoint logical(QPoint point) const;
    void drawUpright(QPainter& painter, const QRect& area, const std::function<void(const QRect&)>& draw) const;
    stripgeometry::Stacking stacking() const;
    std::vector<QRect> barRects() const;
    QSize ComputeChildrenExtent() const;
    QSize ComputeExtent() const;
    // Every bar's rectangle in the client area, in one walk.
    std::vector<QRect> PlacedBars() const;
    QRect drawingRect() const;
    int fallbackWidth(const CPageElement& bar) const;
    void ApplyScale(const TimeScale& scale);
    void ClearBars();
    void AppendBar(CMMSController* document, CElement* element, std::optional<int> pageNumber);
    void UpdateTile(CMMSController& document);
    void RenderThumbnail(CMMSController& document);
    void PlaceChildren();
    void PlaceTile();
    void DrawElement(QPainter& painter) const;
    void DrawLeafBar(QPainter& painter, const CPageElement& bar, const QRect& rect) const;
    void SetCursorForPoint(QPoint point);
    void OnDragMove(QPoint point);
    void DragRows(QPoint point);
    void DragSlots(QPoint point);
    void DragContainer(int p);
    void DragOut();
    void RequestRebuild();
    void RequestRelayout();
    void InsertDroppedFile(const QString& path);
    std::optional<ElementKind> DroppedKind(const QString& path) const;
    QString ExtensionsFor(ElementKind kind) const;
    bool isMessageFile(const QString& path) const;
    int ChildrenOfKind(ElementKind kind) const;

    StripHost& m_host;
    CPageWnd* m_parentStrip;
    TimeScale m_scale;
    CElement* m_container = nullptr;
    stripgeometry::Stacking m_stacking = stripgeometry::Stacking::Slots;
    // Kept by the last layout.
    int m_beginOffset = 0;
    QSize m_childrenExtent;
    QSize m_extent;
    int m_scrollX = 0;
    int m_scrollY = 0;
    QFont m_font;
    QString m_label; // the container's
    bool m_tileShown = false;
    std::vector<CPageElement> m_bars;
    std::optional<int> m_dragTarget;
    StripHitZone m_dragMode = StripHitZone::None;
    CAddPageWnd* m_tile = nullptr;
    QRect m_thumbnailRect;
    QRect m_thumbnailHit;
    QRect m_header;
    QImage m_thumbnail;
    QRect m_dragStart;
    QPoint m_lastDropPoint; // logical; a drop carries no point of its own
    bool m_rebuildQueued = false;
    std::unique_ptr<C_DropTarget> m_dropTarget;
};
