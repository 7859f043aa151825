// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/views/BitmapBar.h"

#include "composer/controls/BmpButton.h"

#include <QPainter>

using bargeometry::Piece;

// A bar widget painted from skin bitmaps, with its buttons and separators in one ordered list of
// records. LoadBitmaps comes first, because AddButton composes the button faces with the
// background id stored there; the buttons and separators follow, and Create then parents the bar
// and creates the buttons. Positions are computed left to right by bargeometry from the head's
// extent and the record sizes. For a right-to-left bar the layout mirrors each position and the
// painter is flipped.
CBitmapBar::CBitmapBar(Orientation orientation) : m_orientation(orientation) {}

// Buttons not yet created have no parent and are deleted here.
CBitmapBar::~CBitmapBar()
{
    // Created buttons are children of the bar and are left to QWidget, which deletes its children
    // itself.
    for (Record& record : m_records)
        if (record.button && record.button->parent() != this)
            delete record.button;
}

bool CBitmapBar::LoadBitmaps(const ResourceModule* module, std::uint32_t background, std::uint32_t head,
                             std::uint32_t tail, std::uint32_t end)
{
    // The end is loaded only together with a tail, in line with PaintPlan, which ignores an end
    // that has no tail before it.
    if (tail) {
        m_tail.KLoadBitmap(module, tail);
        if (end)
            m_end.KLoadBitmap(module, end);
    }
    if (head)
        m_head.KLoadBitmap(module, head);
    m_backgroundId = background;
    // Only the background decides the result; the outcome of loading the other pieces is not
    // reported.
    return m_background.KLoadBitmap(module, background) != nullptr;
}

void CBitmapBar::SetThickness(int thickness)
{
    m_thickness = thickness;
    updateGeometry();
}

bool CBitmapBar::AddButton(unsigned commandId, const ResourceModule* module, std::uint32_t normal,
                           std::uint32_t normalMask, std::uint32_t pressed, std::uint32_t pressedMask,
                           const QString& tooltip, std::uint32_t hover, std::uint32_t disabled, int x, int y)
{
    // The button has no parent yet, so the record list is what keeps it until Create.
    auto* button = new CBmpButton;
    button->ComposeStates(module, normal, normalMask, pressed, pressedMask, m_backgroundId, QPoint(x, y),
                          hover, disabled);
    button->setToolTip(tooltip);
    m_records.push_back({button, commandId, 0, QPoint(x, y)});
    return true;
}

void CBitmapBar::AddSeparator(int width)
{
    if (width > 0)
        m_records.push_back({nullptr, 0, width, {}});
}

CBmpButton* CBitmapBar::button(unsigned commandId) const
{
    // Separators have a null button and are passed over. If an id was added twice, the first
    // button is found.
    for (const Record& record : m_records)
        if (record.button && record.commandId == commandId)
            return record.button;
    return nullptr;
}

void CBitmapBar::SetButtonState(unsigned commandId, bool enable)
{
    if (CBmpButton* found = button(commandId))
        found->Enable(enable);
}

bool CBitmapBar::Create(QWidget* parent, bool rightToLeft)
{
    // Set before the check, so the bar belongs to `parent` even when false is returned.
    setParent(parent);
    if (!m_background.GetBitmapHandle())
        return false;
    m_minimum = m_background.GetBitmapHandle()->size();
    m_rightToLeft = rightToLeft;
    // The bitmaps are mirrored in advance because paintEvent flips the painter: the two flips
    // cancel out and these pieces look as they were loaded.
    if (rightToLeft)
        for (CKBitmapUtil* util : {&m_head, &m_background, &m_end})
            if (const QImage* image = util->GetBitmapHandle())
                util->MirrorSection(BitmapType::Loaded, 0, 0, 0, image->width(), image->height(), true, false);
    // Takes the smaller value in each dimension: a background of 10x30 and a head of 40x28 give
    // 10x28.
    for (const CKBitmapUtil* util : {&m_head, &m_tail})
        if (const QImage* image = util->GetBitmapHandle())
            m_minimum = m_minimum.boundedTo(image->size());
    // An empty bar succeeds, but one with separators alone fails, since CreateButtons reports
    // whether there was any button.
    if (!m_records.empty() && !CreateButtons())
        return false;
    updateGeometry();
    return true;
}

std::vector<QRect> CBitmapBar::buttonRects() const
{
    std::vector<bargeometry::Record> records;
    for (const Record& record : m_records)
        records.push_back({record.button == nullptr, record.separatorWidth,
                           record.button ? record.button->size() : QSize(), record.offset});
    return bargeometry::ButtonRects(m_orientation, extentOf(Piece::Head), records);
}

bool CBitmapBar::CreateButtons()
{
    // There is one rectangle per record, separators included, so the same index serves both lists.
    const std::vector<QRect> rects = buttonRects();
    bool anyButton = false;
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        CBmpButton* created = m_records[i].button;
        if (!created)
            continue;
        anyButton = true;
        created->Create(this, m_records[i].commandId, rects[i]);
        connect(created, &CBmpButton::command, this, &CBitmapBar::command);
    }
    return anyButton;
}

int CBitmapBar::thicknessOrMinimum() const
{
    // A negative thickness leaves the choice to the bitmaps' measure; 0 is a valid setting.
    if (m_thickness >= 0)
        return m_thickness;
    return m_orientation == Orientation::Horizontal ? m_minimum.height() : m_minimum.width();
}

// Zero along the bar lets a layout shrink it freely; LayoutButtons then hides the buttons that no
// longer fit.
QSize CBitmapBar::minimumSizeHint() const
{
    return m_orientation == Orientation::Horizontal ? QSize(0, thicknessOrMinimum())
                                                    : QSize(thicknessOrMinimum(), 0);
}

QSize CBitmapBar::sizeHint() const
{
    return m_orientation == Orientation::Horizontal ? QSize(m_minimum.width(), thicknessOrMinimum())
                                                    : QSize(thicknessOrMinimum(), m_minimum.height());
}

int CBitmapBar::extentAlong() const
{
    return m_orientation == Orientation::Horizontal ? width() : height();
}

void CBitmapBar::resizeEvent(QResizeEvent*)
{
    LayoutButtons();
}

void CBitmapBar::LayoutButtons()
{
    const std::vector<QRect> rects = buttonRects();
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        CBmpButton* placed = m_records[i].button;
        // A resize can come before Create, when buttons are still parentless; setVisible would
        // open such a button as a window of its own.
        if (!placed || placed->parent() != this)
            continue;
        // In a right-to-left bar 300 wide, a button at 20 of width 50 lands at 300 - 20 - 50 =
        // 230.
        QRect rect = rects[i];
        // Right to left the bar's coordinates run from its right edge.
        if (m_rightToLeft)
            rect.moveLeft(width() - rect.x() - rect.width());
        placed->move(rect.topLeft());
        // Tested with the unmirrored rectangle, because ButtonFits measures the far edge from the
        // head's side.
        placed->setVisible(bargeometry::ButtonFits(m_orientation, rects[i], extentAlong(), extentOf(Piece::Tail)));
    }
}

const QImage* CBitmapBar::piece(Piece which) const
{
    switch (which) {
    case Piece::Head: return m_head.GetBitmapHandle();
    case Piece::Tail: return m_tail.GetBitmapHandle();
    case Piece::End: return m_end.GetBitmapHandle();
    case Piece::Background: return m_background.GetBitmapHandle();
    }
    return nullptr;
}

// A missing bitmap becomes an empty size, which PaintPlan treats as a piece that is not there.
QSize CBitmapBar::pieceSize(Piece which) const
{
    const QImage* image = piece(which);
    return image ? image->size() : QSize();
}

int CBitmapBar::extentOf(Piece which) const
{
    const QSize size = pieceSize(which);
    return m_orientation == Orientation::Horizontal ? size.width() : size.height();
}

void CBitmapBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Right to left the bar is drawn as a mirrored window would draw it.
    if (m_rightToLeft)
        painter.setTransform(QTransform(-1, 0, 0, 1, width(), 0));
    const auto plan = bargeometry::PaintPlan(m_orientation, extentAlong(), pieceSize(Piece::Head),
                                             pieceSize(Piece::Tail), pieceSize(Piece::End),
                                             pieceSize(Piece::Background));
    // The plan names only pieces of non-empty size, so piece() is not null where it is
    // dereferenced.
    for (const bargeometry::Draw& draw : plan)
        painter.drawImage(draw.target, *piece(draw.piece), draw.source);
}
