// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the installer's skin: one PNG for every entry of "Skin.icf", by skin id.
//   installer_skin_generator <Skin.icf> <output folder>
#include "installer/config/IdTextList.h"

#include <QFile>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>
#include <map>

namespace {

// Renders a fixed table of drawings into PNG files. main reads the list of ids and names, looks
// each id up in the map from pictures(), paints it on a transparent image of the size stored there
// and saves it under the listed name. The drawings are closures: a factory such as buttonFace or
// strokes captures its colours and returns a Painter, which runs later with the painter and the
// picture's rectangle. An id without a drawing or a failed save ends the run with code 1, and
// pictures saved before that stay. These constants are the palette the factories and the table
// share.
const QColor kBlue(0x1D, 0x6F, 0xC9);
const QColor kLightBlue(0x9C, 0xCB, 0xF5);
const QColor kGrey(0xB4, 0xB8, 0xBE);
const QColor kDarkGrey(0x5A, 0x60, 0x68);
const QColor kWhite(Qt::white);
const QColor kPage(0xF4, 0xF6, 0xF9);

using Painter = std::function<void(QPainter&, const QRectF&)>;

// A size in pixels with the closure that fills it. main calls paint with the rectangle from (0, 0)
// to this size, so a drawing takes its positions from that rectangle.
struct Picture {
    int width;
    int height;
    Painter paint;
};

// Replaces the painter's brush but leaves its pen alone, so the caller must set the pen first: a
// visible one outlines the shape, NoPen leaves the bare gradient. The gradient runs between the
// edges of r itself, so it has to be built anew for every rectangle.
void fillVertical(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom, qreal radius = 0)
{
    QLinearGradient gradient(r.topLeft(), r.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    p.setBrush(gradient);
    if (radius > 0)
        p.drawRoundedRect(r, radius, radius);
    else
        p.drawRect(r);
}

// A push button face: rounded, with a rim; `glow` draws the blue halo of the default button.
Painter buttonFace(QColor top, QColor bottom, QColor rim, bool glow = false)
{
    // Captured by value because the closure outlives this call inside the picture map; references
    // to the parameters would dangle.
    return [=](QPainter& p, const QRectF& r) {
        // The inset is the same with and without the halo, so the face keeps its size in both: 44
        // by 32 in a 48 by 36 picture. The halo fills the full rectangle and is drawn first, so
        // that the face covers its middle.
        QRectF face = r.adjusted(2, 2, -2, -2);
        if (glow) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(kBlue.red(), kBlue.green(), kBlue.blue(), 90));
            p.drawRoundedRect(r, 9, 9);
        }
        p.setPen(QPen(rim, 1.2));
        fillVertical(p, face, top, bottom, 7);
    };
}

Painter roundFace(QColor top, QColor bottom, QColor rim, bool glow = false)
{
    return [=](QPainter& p, const QRectF& r) {
        if (glow) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(kBlue.red(), kBlue.green(), kBlue.blue(), 90));
            p.drawEllipse(r);
        }
        // The larger inset makes up for the larger picture. With the halo, 61 pixels less 10 leave
        // a face of 51; without it, 53 less 3 leave 50, so the face hardly changes size.
        const qreal inset = glow ? 5 : 1.5;
        p.setPen(QPen(rim, 1.5));
        QRectF face = r.adjusted(inset, inset, -inset, -inset);
        QLinearGradient gradient(face.topLeft(), face.bottomLeft());
        gradient.setColorAt(0, top);
        gradient.setColorAt(1, bottom);
        p.setBrush(gradient);
        p.drawEllipse(face);
    };
}

// Turns a function that builds a path into a Painter. The margin of 3 keeps the round line ends
// inside the picture, as the default pen reaches 1.3 beyond the path. A 20 by 20 icon thus hands
// its shape the square from (3, 3) to (17, 17), which the examples at the shapes below use.
Painter strokes(QColor colour, std::function<void(QPainterPath&, const QRectF&)> shape, qreal width = 2.6)
{
    return [=](QPainter& p, const QRectF& r) {
        QPainterPath path;
        shape(path, r.adjusted(3, 3, -3, -3));
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Without this, a brush left on the painter would fill the shapes, and a closed one such
        // as folder would turn into a solid block.
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    };
}

// Shaft and head are separate subpaths that meet at the tip. In the 14-wide icon square the head
// reaches back by 6.3, to x 10.7 when it points right and to 9.3 when it points left.
void arrow(QPainterPath& path, const QRectF& r, bool right)
{
    const qreal y = r.center().y();
    const qreal tip = right ? r.right() : r.left();
    const qreal tail = right ? r.left() : r.right();
    const qreal head = right ? tip - r.width() * 0.45 : tip + r.width() * 0.45;
    path.moveTo(tail, y);
    path.lineTo(tip, y);
    path.moveTo(head, r.top() + 1);
    path.lineTo(tip, y);
    path.lineTo(head, r.bottom() - 1);
}

void cross(QPainterPath& path, const QRectF& r)
{
    const QRectF c = r.adjusted(2, 2, -2, -2);
    path.moveTo(c.topLeft());
    path.lineTo(c.bottomRight());
    path.moveTo(c.topRight());
    path.lineTo(c.bottomLeft());
}

// In the icon square the stroke starts at (3, 10), turns near (8.3, 16) and ends at (17, 4).
void tick(QPainterPath& path, const QRectF& r)
{
    path.moveTo(r.left(), r.center().y());
    path.lineTo(r.left() + r.width() * 0.38, r.bottom() - 1);
    path.lineTo(r.right(), r.top() + 1);
}

void circleArrow(QPainterPath& path, const QRectF& r)
{
    // Qt counts angles counter-clockwise from three o'clock, so the arc runs from 60 to 350
    // degrees and leaves a gap of 70 for the arrow head. arcMoveTo is needed because arcTo would
    // otherwise draw a line from the current position to the start of the arc.
    path.arcMoveTo(r, 60);
    path.arcTo(r, 60, 290);
    // Taken before the next moveTo, which changes the current position; the head is placed
    // relative to this end of the arc.
    const QPointF end = path.currentPosition();
    path.moveTo(end + QPointF(-4, -2));
    path.lineTo(end);
    path.lineTo(end + QPointF(1, -5));
}

void folder(QPainterPath& path, const QRectF& r)
{
    path.moveTo(r.left(), r.bottom());
    path.lineTo(r.left(), r.top() + 2);
    path.lineTo(r.left() + r.width() * 0.4, r.top() + 2);
    path.lineTo(r.left() + r.width() * 0.5, r.top() + 5);
    path.lineTo(r.right(), r.top() + 5);
    path.lineTo(r.right(), r.bottom());
    path.closeSubpath();
}

// The offsets are fixed pixels that suit the icon square: the head runs from (5, 8) over (10, 13)
// to (15, 8), and the base line lies at y 17. In a much smaller rectangle the parts would overlap.
void download(QPainterPath& path, const QRectF& r)
{
    const qreal x = r.center().x();
    path.moveTo(x, r.top());
    path.lineTo(x, r.bottom() - 4);
    path.moveTo(x - 5, r.bottom() - 9);
    path.lineTo(x, r.bottom() - 4);
    path.lineTo(x + 5, r.bottom() - 9);
    path.moveTo(r.left(), r.bottom());
    path.lineTo(r.right(), r.bottom());
}

void question(QPainterPath& path, const QRectF& r)
{
    const qreal x = r.center().x();
    path.arcMoveTo(QRectF(x - 5, r.top(), 10, 9), 180);
    // A negative sweep goes clockwise: from the left end over the top and down to the lower right,
    // 240 degrees in all. The line that follows joins on there and leads back to the middle.
    path.arcTo(QRectF(x - 5, r.top(), 10, 9), 180, -240);
    path.lineTo(x, r.bottom() - 5);
    // A line one pixel long, which the round caps of the pen turn into the dot.
    path.moveTo(x, r.bottom() - 1);
    path.lineTo(x, r.bottom());
}

void wrench(QPainterPath& path, const QRectF& r)
{
    path.moveTo(r.bottomLeft() + QPointF(1, -1));
    // The handle ends at (12, 8) in the icon square, inside the ring added next, which fills the
    // upper right quarter, so the two strokes meet.
    path.lineTo(r.center() + QPointF(2, -2));
    path.addEllipse(QRectF(r.center().x(), r.top(), r.width() / 2, r.height() / 2));
}

void bin(QPainterPath& path, const QRectF& r)
{
    path.moveTo(r.left(), r.top() + 3);
    path.lineTo(r.right(), r.top() + 3);
    path.addRect(QRectF(r.left() + 3, r.top() + 3, r.width() - 6, r.height() - 3));
    path.moveTo(r.center().x() - 3, r.top());
    path.lineTo(r.center().x() + 3, r.top());
}

Painter stepNumber(QColor fill, int lines)
{
    return [=](QPainter& p, const QRectF& r) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
        p.setPen(QPen(kWhite, 3, Qt::SolidLine, Qt::RoundCap));
        const qreal x = r.center().x();
        for (int i = 0; i < lines; ++i) {
            // Two strokes land at -3.5 and 3.5, a single one at 0. The divisor has to be 2.0:
            // whole-number division would put two strokes at 0 and 7, off centre.
            const qreal offset = (i - (lines - 1) / 2.0) * 7;
            p.drawLine(QPointF(x + offset, r.top() + 10), QPointF(x + offset, r.bottom() - 10));
        }
    };
}

Painter solid(QColor top, QColor bottom, qreal radius = 0, QColor rim = Qt::transparent)
{
    return [=](QPainter& p, const QRectF& r) {
        p.setPen(rim.alpha() ? QPen(rim, 1) : QPen(Qt::NoPen));
        // The half-pixel inset puts the one-pixel outline on whole pixels: in a width of 12 it
        // runs from 0.5 to 11.5 and covers the first and last column. Without the inset, half of
        // the line would fall outside the picture. A transparent rim means no outline, and then
        // the fill takes the full rectangle.
        fillVertical(p, rim.alpha() ? r.adjusted(0.5, 0.5, -0.5, -0.5) : r, top, bottom, radius);
    };
}

// A selected button gets a halo around its ring, so its picture is larger: 18 pixels give a ring
// of 12 and a dot of 6, while the unselected 12-pixel picture holds a ring of 11. The order
// matters, as the translucent halo tints the white ring and the opaque dot must lie on top.
Painter radio(bool selected, QColor rim)
{
    return [=](QPainter& p, const QRectF& r) {
        const QRectF ring = selected ? r.adjusted(3, 3, -3, -3) : r.adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(rim, 1.2));
        p.setBrush(kWhite);
        p.drawEllipse(ring);
        if (selected) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(kBlue.red(), kBlue.green(), kBlue.blue(), 70));
            p.drawEllipse(r);
            p.setBrush(kBlue);
            p.drawEllipse(ring.adjusted(3, 3, -3, -3));
        }
    };
}

// The face of the drop-down box, as wide as the box it fills, with its drop-down triangle at the
// end where the reading direction ends the line.
Painter comboFace(QColor top, QColor bottom, QColor rim, bool rightToLeft)
{
    return [=](QPainter& p, const QRectF& r) {
        solid(top, bottom, 3, rim)(p, r);
        const qreal x = rightToLeft ? r.left() + 14 : r.right() - 14;
        QPainterPath triangle;
        triangle.moveTo(x - 5, r.center().y() - 2);
        triangle.lineTo(x + 5, r.center().y() - 2);
        triangle.lineTo(x, r.center().y() + 3);
        triangle.closeSubpath();
        // solid has left its rim pen on the painter, which would outline the triangle too. In a
        // box 224 wide the triangle is centred at x 210, or at 14 from right to left.
        p.setPen(Qt::NoPen);
        p.setBrush(kDarkGrey);
        p.drawPath(triangle);
    };
}

Painter mainBackground()
{
    return [](QPainter& p, const QRectF& r) {
        p.setPen(Qt::NoPen);
        p.setBrush(kPage);
        p.drawRect(r);
        fillVertical(p, QRectF(0, 0, r.width(), 70), kBlue, kBlue.darker(130));
        // Set after the header, because fillVertical has put its gradient into the brush. The line
        // below lies at y 427 in the 489-high picture.
        p.setBrush(kGrey);
        // Above the button row, below the lowest controls of the pages (the licence choices).
        p.drawRect(QRectF(0, r.height() - 62, r.width(), 1));
    };
}

Painter splash()
{
    return [](QPainter& p, const QRectF& r) {
        p.setPen(Qt::NoPen);
        fillVertical(p, r, kBlue.lighter(130), kBlue.darker(140), 12);
        p.setBrush(QColor(255, 255, 255, 60));
        // A highlight that runs past the picture on purpose and is cut off at its edges: at 400 by
        // 250 it spans x 220 to 500 and y -75 to 175.
        p.drawEllipse(QRectF(r.width() * 0.55, -r.height() * 0.3, r.width() * 0.7, r.height()));
    };
}

// The drawings by skin id. A new id in the list needs an entry here, or main stops at it; an entry
// that the list lacks is not drawn. Ids must be unique, since the map would keep one of two equal
// ids without an error.
std::map<std::uint32_t, Picture> pictures()
{
    const QColor faceTop(0xFD, 0xFD, 0xFE), faceBottom(0xDD, 0xE2, 0xE8);
    const QColor downTop(0xC4, 0xCC, 0xD6), downBottom(0xE8, 0xEC, 0xF0);
    const QColor hoverTop(0xFF, 0xFF, 0xFF), hoverBottom(0xC8, 0xE0, 0xF8);
    const QColor offTop(0xEE, 0xEF, 0xF0), offBottom(0xE2, 0xE3, 0xE4);
    using namespace std::placeholders;
    auto icon = [](QColor c, void (*shape)(QPainterPath&, const QRectF&)) {
        return Picture{20, 20, strokes(c, shape)};
    };
    // arrow takes a direction besides path and rectangle, so a lambda binds it by value; the other
    // shapes fit the plain function pointer that icon takes.
    auto arrowIcon = [](QColor c, bool right) {
        return Picture{20, 20, strokes(c, [right](QPainterPath& path, const QRectF& r) { arrow(path, r, right); })};
    };
    auto thumb = [](QColor c, int height) { return Picture{12, height, solid(c, c.darker(110), 0, c.darker(150))}; };
    const QColor thumbWhite(0xF6, 0xF6, 0xF6), thumbBlue(kLightBlue), thumbGrey(0xD0, 0xD0, 0xD0);
    return {
        // What lies beneath the language dialog's drop-down box: the dialog's light middle.
        {700, {368, 300, solid(kPage, kPage)}},
        {701, {32, 32, stepNumber(kBlue, 0)}},
        {702, {61, 61, roundFace(faceTop, faceBottom, kBlue, true)}},
        {703, {53, 53, roundFace(offTop, offBottom, kGrey)}},
        {704, {53, 53, roundFace(downTop, downBottom, kDarkGrey)}},
        {705, {53, 53, roundFace(faceTop, faceBottom, kDarkGrey)}},
        {706, {53, 53, roundFace(hoverTop, hoverBottom, kBlue)}},
        {707, {48, 36, buttonFace(faceTop, faceBottom, kBlue, true)}},
        {708, {48, 36, buttonFace(offTop, offBottom, kGrey)}},
        {709, {48, 36, buttonFace(downTop, downBottom, kDarkGrey)}},
        {710, {48, 36, buttonFace(faceTop, faceBottom, kDarkGrey)}},
        {711, {48, 36, buttonFace(hoverTop, hoverBottom, kBlue)}},
        {712, icon(kDarkGrey, folder)},
        {713, icon(QColor(0xC8, 0x32, 0x2C), cross)},
        {714, icon(kBlue, download)},
        {715, icon(kBlue, question)},
        {717, arrowIcon(kBlue, false)},
        {718, {36, 36, stepNumber(kBlue, 1)}},
        {719, {36, 36, stepNumber(kGrey, 1)}},
        {721, {36, 36, stepNumber(kBlue, 2)}},
        {722, icon(QColor(0x2E, 0x9A, 0x3C), tick)},
        {723, icon(kDarkGrey, wrench)},
        {724, arrowIcon(kBlue, true)},
        {726, icon(kBlue, circleArrow)},
        {727, icon(kDarkGrey, bin)},
        {728, {32, 32, [](QPainter& p, const QRectF& r) {
             QPainterPath triangle;
             triangle.moveTo(r.center().x(), r.top() + 2);
             triangle.lineTo(r.right() - 1, r.bottom() - 2);
             triangle.lineTo(r.left() + 1, r.bottom() - 2);
             triangle.closeSubpath();
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0xF2, 0xB1, 0x1B));
             p.drawPath(triangle);
             p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
             // The bar spans y 11 to 21 and the point sits at 26, where the round pen makes it a
             // dot three pixels wide. Both come after the triangle so that they lie on top of it.
             p.drawLine(QPointF(r.center().x(), r.top() + 11), QPointF(r.center().x(), r.bottom() - 11));
             p.drawPoint(QPointF(r.center().x(), r.bottom() - 6));
         }}},
        {729, {607, 489, mainBackground()}},
        {730, {459, 14, solid(QColor(0xE4, 0xE7, 0xEB), kWhite, 6, kGrey)}},
        {731, {9, 14, solid(kLightBlue, kBlue)}},
        {788, {10, 14, solid(kLightBlue, kBlue, 5)}},
        {732, {12, 12, radio(false, kGrey)}},
        {733, {12, 12, radio(false, kDarkGrey)}},
        {734, {12, 12, radio(false, kBlue)}},
        {735, {18, 18, radio(true, kDarkGrey)}},
        {736, {18, 18, radio(true, kBlue)}},
        {737, {114, 13, solid(QColor(0xDD, 0xE1, 0xE6), kWhite, 6)}},
        {742, {1, 13, solid(kWhite, kWhite)}},
        {744, {8, 13, solid(kLightBlue, kBlue)}},
        {794, {4, 13, solid(kLightBlue, kBlue, 2)}},
        {795, {4, 13, solid(kLightBlue, kBlue, 2)}},
        {745, {19, 18, [](QPainter& p, const QRectF& r) {
             // Growing the rectangle by 2 cancels the inset of buttonFace, so the face fills the
             // whole 19 by 18 picture. The insets of the cross add up to 6, which puts it between
             // (6, 6) and (13, 12).
             buttonFace(QColor(0xE6, 0x5B, 0x4F), QColor(0xB8, 0x2E, 0x24), QColor(0x80, 0x20, 0x18))(p, r.adjusted(-2, -2, 2, 2));
             strokes(kWhite, cross, 1.8)(p, r.adjusted(1, 1, -1, -1));
         }}},
        {746, {19, 18, [](QPainter& p, const QRectF& r) {
             // Same geometry as for 745, and again for 747; just the face colours differ, so the
             // cross stays in place when one picture replaces another.
             buttonFace(QColor(0xA0, 0x28, 0x1F), QColor(0xC8, 0x3C, 0x30), QColor(0x60, 0x10, 0x08))(p, r.adjusted(-2, -2, 2, 2));
             strokes(kWhite, cross, 1.8)(p, r.adjusted(1, 1, -1, -1));
         }}},
        {747, {19, 18, [](QPainter& p, const QRectF& r) {
             buttonFace(QColor(0xFF, 0x7A, 0x6E), QColor(0xD4, 0x40, 0x34), QColor(0x80, 0x20, 0x18))(p, r.adjusted(-2, -2, 2, 2));
             strokes(kWhite, cross, 1.8)(p, r.adjusted(1, 1, -1, -1));
         }}},
        {750, {370, 60, solid(kPage, QColor(0xE2, 0xE6, 0xEB))}},
        {751, {370, 10, solid(kPage, kPage)}},
        {752, {370, 40, solid(kBlue, kBlue.darker(125))}},
        {753, {224, 22, comboFace(kGrey, kWhite, kDarkGrey, false)}},
        {754, {224, 22, comboFace(kWhite, kLightBlue, kBlue, false)}},
        {755, {224, 22, comboFace(kWhite, QColor(0xDD, 0xE2, 0xE8), kGrey, false)}},
        {805, {224, 22, comboFace(kGrey, kWhite, kDarkGrey, true)}},
        {806, {224, 22, comboFace(kWhite, kLightBlue, kBlue, true)}},
        {807, {224, 22, comboFace(kWhite, QColor(0xDD, 0xE2, 0xE8), kGrey, true)}},
        {759, {12, 40, solid(QColor(0xEC, 0xEE, 0xF0), QColor(0xEC, 0xEE, 0xF0))}},
        {783, thumb(thumbBlue, 4)}, {777, thumb(thumbBlue, 1)}, {780, thumb(thumbBlue, 6)}, {774, thumb(thumbBlue, 4)},
        {784, thumb(thumbGrey, 4)}, {778, thumb(thumbGrey, 1)}, {781, thumb(thumbGrey, 6)}, {775, thumb(thumbGrey, 4)},
        {785, thumb(thumbWhite, 4)}, {779, thumb(thumbWhite, 1)}, {782, thumb(thumbWhite, 6)}, {776, thumb(thumbWhite, 4)},
        {765, {400, 250, splash()}},
        {766, {200, 12, solid(QColor(255, 255, 255, 80), QColor(255, 255, 255, 40), 6, kWhite)}},
        {767, {190, 6, solid(kWhite, kLightBlue, 3)}},
        {789, icon(kGrey, cross)},
        {790, arrowIcon(kGrey, false)},
        {791, icon(kGrey, wrench)},
        {792, arrowIcon(kGrey, true)},
        {798, {494, 159, solid(kWhite, kPage, 8, kGrey)}},
        {799, {603, 1, solid(kGrey, kGrey)}},
        {804, {603, 139, solid(kWhite, kPage, 0)}},
    };
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: installer_skin_generator <Skin.icf> <output folder>\n");
        return 2;
    }
    // Must come before the application object, which chooses its platform plugin while it is
    // constructed. The offscreen plugin lets the tool run where there is no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QFile list(QString::fromLocal8Bit(argv[1]));
    if (!list.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QByteArray bytes = list.readAll();
    const ByteVector file(bytes.begin(), bytes.end());
    const std::map<std::uint32_t, Picture> drawn = pictures();
    const QString folder = QString::fromLocal8Bit(argv[2]) + u'/';
    for (const auto& [id, name] : parseIdTextList(file)) {
        const auto found = drawn.find(id);
        if (found == drawn.end()) {
            std::fprintf(stderr, "no drawing for skin id %u\n", id);
            return 1;
        }
        const Picture& picture = found->second;
        QImage image(picture.width, picture.height, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels. Clearing them keeps the area outside rounded shapes
        // transparent instead of random.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        picture.paint(painter, QRectF(0, 0, picture.width, picture.height));
        // Ends painting before the image is saved, so that save sees the finished picture.
        painter.end();
        // The format is named, so it does not depend on the ending of the name. save creates no
        // folders, so the output folder must exist beforehand.
        if (!image.save(folder + name, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
            return 1;
        }
    }
    return 0;
}
