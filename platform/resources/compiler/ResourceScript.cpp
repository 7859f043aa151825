// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/resources/compiler/ResourceScript.h"

#include "platform/resources/DialogTemplate.h"
#include "platform/resources/MenuTemplate.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QStringList>
#include <QTransform>
#include <QtEndian>

#include <algorithm>

#include <optional>

namespace {

// Generated pictures stay small: they are skin pieces, not photographs.
constexpr int kMaxPictureSide = 2048;

// Thrown by the statement handlers and caught in compile, which puts the line number in front of
// the message.
struct ParseError {
    QString message;
};

// Splits a line into tokens; quoted tokens keep their blanks and lose their escapes.
std::optional<QStringList> tokenize(const QString& line, QString& error)
{
    QStringList tokens;
    qsizetype i = 0;
    while (i < line.size()) {
        const QChar c = line[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // Applies only where a token would start, so a '#' inside a word stays part of it. "#
        // note" is a comment, while "#note" is taken as a token.
        if (c == u'#' && (i + 1 >= line.size() || !QChar(line[i + 1]).isLetterOrNumber()))
            break; // a comment; "#rrggbb" is a colour
        if (c != u'"') {
            const qsizetype start = i;
            while (i < line.size() && !line[i].isSpace())
                ++i;
            tokens << line.mid(start, i - start);
            continue;
        }
        QString text;
        ++i;
        bool closed = false;
        while (i < line.size()) {
            const QChar d = line[i++];
            if (d == u'"') {
                closed = true;
                break;
            }
            // A backslash that is the last character of the line has nothing to escape and is
            // kept; the text is then reported as unterminated.
            if (d != u'\\' || i >= line.size()) {
                text += d;
                continue;
            }
            const QChar e = line[i++];
            if (e == u'n')
                text += u'\n';
            else if (e == u't')
                text += u'\t';
            else if (e == u'"' || e == u'\\')
                text += e;
            else {
                error = QStringLiteral("unknown escape \\") + e;
                return std::nullopt;
            }
        }
        if (!closed) {
            error = QStringLiteral("unterminated text");
            return std::nullopt;
        }
        // A word without quotes can never start with '"', so the mark is unambiguous. It also
        // keeps an empty text as a token of its own. Statement::text checks for the mark and
        // removes it.
        tokens << QStringLiteral("\"") + text; // marks the token as quoted
    }
    return tokens;
}

// One tokenized line with typed access to its arguments. Index 0 is the keyword and arguments
// start at 1. Every accessor throws ParseError on a missing argument, and the typed ones also on
// one of the wrong form, so handlers need no checks of their own. There must be at least one
// token, as keyword() reads the first without a check.
class Statement {
public:
    explicit Statement(QStringList tokens) : m_tokens(std::move(tokens)) {}

    qsizetype size() const { return m_tokens.size(); }
    const QString& keyword() const { return m_tokens.front(); }

    int integer(qsizetype i, int minimum = 0, int maximum = 0x7FFFFFFF) const
    {
        bool ok = false;
        // Base 0 follows the C prefixes: "0x10" is 16, and a leading zero means octal, so "010" is
        // 8.
        const int value = at(i).toInt(&ok, 0);
        if (!ok || value < minimum || value > maximum)
            throw ParseError{QStringLiteral("expected a number from %1 to %2, got %3")
                                 .arg(minimum).arg(maximum).arg(at(i))};
        return value;
    }
    std::uint32_t id(qsizetype i) const { return static_cast<std::uint32_t>(integer(i, 1, 65535)); }
    QString text(qsizetype i) const
    {
        if (!at(i).startsWith(u'"'))
            throw ParseError{QStringLiteral("expected a quoted text, got ") + at(i)};
        return at(i).mid(1);
    }
    QColor colour(qsizetype i) const
    {
        // QColor would also accept names such as "red"; the test for '#' below limits scripts to
        // the numeric form.
        const QColor colour = QColor::fromString(at(i));
        if (!at(i).startsWith(u'#') || !colour.isValid())
            throw ParseError{QStringLiteral("expected a colour #rrggbb, got ") + at(i)};
        return colour;
    }
    // The token as it stands, including the mark of a quoted text, so a quoted "left" does not
    // match the word left.
    const QString& word(qsizetype i) const { return at(i); }
    // Both bounds count the keyword, so a statement with two arguments has size 3.
    void expectSize(qsizetype minimum, qsizetype maximum) const
    {
        if (size() < minimum || size() > maximum)
            throw ParseError{QStringLiteral("wrong number of arguments for ") + keyword()};
    }

private:
    const QString& at(qsizetype i) const
    {
        if (i >= m_tokens.size())
            throw ParseError{QStringLiteral("missing argument to ") + keyword()};
        return m_tokens[i];
    }
    QStringList m_tokens;
};

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Shared start of the generated pictures: arguments 3 and 4 are width and height for each kind,
// after the id and the kind itself.
QImage blankPicture(const Statement& s)
{
    const int width = s.integer(3, 1, kMaxPictureSide);
    const int height = s.integer(4, 1, kMaxPictureSide);
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it must be cleared before anything is drawn with
    // transparency.
    image.fill(Qt::transparent);
    return image;
}

// Runs from the top edge to the bottom edge of the whole image, whatever shape is later filled
// with it.
QLinearGradient verticalGradient(const QImage& image, const QColor& top, const QColor& bottom)
{
    QLinearGradient gradient(0, 0, 0, image.height());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

// One slice of a three-part button: the caps are rounded, the middle repeats.
QImage buttonSlice(const Statement& s)
{
    s.expectSize(8, 8);
    QImage image = blankPicture(s);
    const QString part = s.word(7);
    if (part != u"left" && part != u"middle" && part != u"right")
        throw ParseError{QStringLiteral("button part must be left, middle or right")};
    // Half the height, so the two corners of a cap meet in a half circle.
    const qreal radius = image.height() / 2.0;
    QPainterPath path;
    if (part == u"middle")
        path.addRect(image.rect());
    else {
        // A rounded rectangle twice the slice's width, cut to the slice: one rounded side.
        const qreal w = image.width();
        // The far rounded side lies wholly outside the slice. For a left cap 10 wide and 20 high
        // the radius is 10 and the shape spans 0 to 30; its right corners begin at 20, beyond the
        // slice's edge at 10. The right cap spans -20 to 10 in the same way.
        const QRectF whole = part == u"left" ? QRectF(0, 0, 2 * w + radius, image.height())
                                             : QRectF(-w - radius, 0, 2 * w + radius, image.height());
        path.addRoundedRect(whole, radius, radius);
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(image.rect());
    painter.fillPath(path, verticalGradient(image, s.colour(5), s.colour(6)));
    return image;
}

QImage panel(const Statement& s)
{
    s.expectSize(7, 7);
    QImage image = blankPicture(s);
    QPainter painter(&image);
    painter.fillRect(image.rect(), verticalGradient(image, s.colour(5), s.colour(6)));
    return image;
}

// `solid` at the origin, clear at `end`.
QLinearGradient fading(const QColor& solid, QPointF end)
{
    // The same red, green and blue with alpha 0, so only the opacity changes along the fade.
    QColor clear = solid;
    clear.setAlpha(0);
    QLinearGradient gradient(QPointF(0, 0), end);
    gradient.setColorAt(0, solid);
    gradient.setColorAt(1, clear);
    return gradient;
}

QImage band(const Statement& s)
{
    s.expectSize(7, 7);
    QImage image = blankPicture(s);
    const QString direction = s.word(6);
    if (direction != u"down" && direction != u"right")
        throw ParseError{QStringLiteral("band direction must be down or right")};
    // The end point sets the direction: (0, height) fades downwards, (width, 0) to the right, each
    // reaching clear at the far edge.
    const QPointF end(direction == u"right" ? image.width() : 0,
                      direction == u"down" ? image.height() : 0);
    QPainter painter(&image);
    painter.fillRect(image.rect(), fading(s.colour(5), end));
    return image;
}

// Where a band fading down meets one `side` pixels wide fading right, laid over the dialog's
// colour: a corner piece is drawn as it is, never blended.
QImage corner(const Statement& s)
{
    s.expectSize(8, 8);
    QImage image = blankPicture(s);
    const QColor solid = s.colour(5);
    const int side = s.integer(6, 1, image.width());
    // The opaque ground has to be laid first, since both fades are blended onto it.
    image.fill(s.colour(7));
    QPainter painter(&image);
    // The downward fade covers the full width; the sideways one is then added over the first
    // `side` columns only, so the two overlap there.
    painter.fillRect(image.rect(), fading(solid, QPointF(0, image.height())));
    painter.fillRect(QRect(0, 0, side, image.height()), fading(solid, QPointF(side, 0)));
    painter.end();
    // The result is already blended with the ground, so the alpha channel is dropped.
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage badge(const Statement& s)
{
    s.expectSize(6, 6);
    QImage image = blankPicture(s);
    const QColor colour = s.colour(5);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const qreal radius = std::min(image.width(), image.height()) / 6.0;
    // The border pen is 2 wide and centred on the path, so it reaches 1 pixel outwards; the inset
    // of 1 keeps it within the image.
    path.addRoundedRect(QRectF(image.rect()).adjusted(1, 1, -1, -1), radius, radius);
    painter.fillPath(path, verticalGradient(image, colour.lighter(140), colour));
    painter.setPen(QPen(colour.darker(150), 2));
    painter.drawPath(path);
    return image;
}


// The corners of a shape, joined in order; closed back to the first unless `open`.
QPainterPath polyline(std::initializer_list<QPointF> points, bool open = false)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    if (!open)
        path.closeSubpath();
    return path;
}

// The outline of a tool-bar symbol in a unit square.
QPainterPath glyphPath(const QString& name)
{
    QPainterPath path;
    if (name == u"new") { // a sheet with a folded corner
        path = polyline({{0.22, 0.1}, {0.6, 0.1}, {0.78, 0.28}, {0.78, 0.9}, {0.22, 0.9}});
        path.addPath(polyline({{0.6, 0.1}, {0.6, 0.28}, {0.78, 0.28}}, true));
    } else if (name == u"open") { // a folder
        path = polyline({{0.1, 0.25}, {0.4, 0.25}, {0.48, 0.35}, {0.9, 0.35}, {0.9, 0.82}, {0.1, 0.82}});
    } else if (name == u"save") { // a disk with its label
        path.addRoundedRect(QRectF(0.14, 0.14, 0.72, 0.72), 0.06, 0.06);
        path.addRect(QRectF(0.3, 0.14, 0.4, 0.24));
        path.addRect(QRectF(0.28, 0.56, 0.44, 0.3));
    } else if (name == u"send") { // a paper plane
        path = polyline({{0.1, 0.5}, {0.9, 0.14}, {0.7, 0.86}, {0.5, 0.6}});
        // The crease, drawn as a separate open line over the body.
        path.addPath(polyline({{0.5, 0.6}, {0.9, 0.14}}, true));
    } else if (name == u"reply" || name == u"forward") { // a bent arrow
        path.moveTo(0.12, 0.45);
        path.lineTo(0.42, 0.18);
        path.lineTo(0.42, 0.34);
        path.cubicTo(0.72, 0.34, 0.9, 0.5, 0.9, 0.84);
        path.cubicTo(0.78, 0.62, 0.64, 0.56, 0.42, 0.56);
        path.lineTo(0.42, 0.72);
        path.closeSubpath();
        // Both names share the arrow built above. For "forward" it is mirrored by x -> 1 - x, so
        // the tip at 0.12 moves to 0.88.
        if (name == u"forward")
            path = QTransform(-1, 0, 0, 1, 1, 0).map(path);
    } else if (name == u"preview") { // a play symbol in a frame
        path.addRoundedRect(QRectF(0.1, 0.18, 0.8, 0.64), 0.08, 0.08);
        path.addPath(polyline({{0.42, 0.34}, {0.66, 0.5}, {0.42, 0.66}}));
    } else if (name == u"play") { // a triangle pointing on
        path = polyline({{0.3, 0.2}, {0.8, 0.5}, {0.3, 0.8}});
    } else if (name == u"pause") { // two bars
        path.addRect(QRectF(0.26, 0.22, 0.16, 0.56));
        path.addRect(QRectF(0.58, 0.22, 0.16, 0.56));
    } else if (name == u"stop") { // a square
        path.addRect(QRectF(0.25, 0.25, 0.5, 0.5));
    } else if (name == u"sound") { // a loudspeaker with two waves
        path = polyline({{0.12, 0.4}, {0.28, 0.4}, {0.5, 0.2}, {0.5, 0.8}, {0.28, 0.6}, {0.12, 0.6}});
        // Each moveTo starts a new subpath; without it the waves would be joined to the
        // loudspeaker by a line.
        path.moveTo(0.62, 0.36);
        path.quadTo(0.7, 0.5, 0.62, 0.64);
        path.moveTo(0.72, 0.26);
        path.quadTo(0.86, 0.5, 0.72, 0.74);
    } else if (name == u"zoomin" || name == u"zoomout") { // a magnifier with a plus or a minus
        path.addEllipse(QRectF(0.1, 0.1, 0.56, 0.56));
        path.addPath(polyline({{0.6, 0.6}, {0.9, 0.9}}, true));
        // This bar runs through the centre of the lens, 0.1 + 0.56 / 2 = 0.38. It is the whole
        // minus, and with the upright bar below it becomes the plus.
        path.addPath(polyline({{0.24, 0.38}, {0.52, 0.38}}, true));
        if (name == u"zoomin")
            path.addPath(polyline({{0.38, 0.24}, {0.38, 0.52}}, true));
    } else {
        throw ParseError{QStringLiteral("unknown glyph ") + name};
    }
    return path;
}

// A tool-bar symbol drawn in `ink` on transparency, over a rounded plate unless it is "none".
QImage glyph(const Statement& s)
{
    s.expectSize(8, 8);
    QImage image = blankPicture(s);
    const QPainterPath path = glyphPath(s.word(5));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn before the painter is moved and scaled, because the plate is measured in pixels.
    if (s.word(7) != u"none") {
        const QColor plate = s.colour(7);
        QPainterPath round;
        // Half a pixel of inset puts the centre of the 1-pixel border in the middle of a pixel
        // row, so it covers that row fully.
        round.addRoundedRect(QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        painter.fillPath(round, verticalGradient(image, plate.lighter(115), plate));
        painter.setPen(QPen(plate.darker(130), 1));
        painter.drawPath(round);
    }
    // The unit square becomes 80% of the shorter side and is centred. In a 20 by 20 picture it is
    // 16 pixels wide and starts at 2.
    const qreal side = std::min(image.width(), image.height()) * 0.8;
    painter.translate((image.width() - side) / 2, (image.height() - side) / 2);
    painter.scale(side, side);
    const QColor ink = s.colour(6);
    QColor fill = ink;
    fill.setAlpha(60);
    // The pen is scaled along with the path, so dividing by `side` gives a line about 1.6 pixels
    // wide at any picture size.
    painter.setPen(QPen(ink, 1.6 / side, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(fill);
    painter.drawPath(path);
    return image;
}

// A phone screen in a cell of `side` pixels: portrait, or landscape for the side-by-side layouts.
QRectF screenIn(qreal left, qreal side, bool landscape)
{
    const QSizeF size = landscape ? QSizeF(side * 0.9, side * 0.7) : QSizeF(side * 0.7, side * 0.9);
    return {left + (side - size.width()) / 2, (side - size.height()) / 2, size.width(), size.height()};
}

// The page layouts side by side, one square cell each: a screen with its picture and text areas.
QImage screens(const Statement& s)
{
    s.expectSize(9, 16);
    QImage image = blankPicture(s);
    // Eight tokens come before the layouts, and the size limit above allows one to eight of them.
    // An image 160 wide with four layouts gets cells of 40.
    const int count = int(s.size() - 8);
    const qreal side = qreal(image.width()) / count;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < count; ++i) {
        const QString layout = s.word(8 + i);
        const bool landscape = layout == u"image-left" || layout == u"image-right";
        if (!landscape && layout != u"image-top" && layout != u"text-top")
            throw ParseError{QStringLiteral("unknown layout ") + layout};
        const QRectF screen = screenIn(i * side, side, landscape);
        // Stays 2 pixels inside the frame, so the fill and the lines do not cover the border.
        const QRectF inner = screen.adjusted(2, 2, -2, -2);
        QRectF picture = inner, text = inner;
        if (landscape) {
            // The picture takes 60% and the text the rest, less a gap of 1. Both are first placed
            // picture first; the other order only moves the two rectangles to opposite ends, which
            // keeps their sizes and the gap.
            picture.setWidth(inner.width() * 0.6);
            text.setLeft(picture.right() + 1);
            if (layout == u"image-right") {
                text.moveLeft(inner.left());
                picture.moveRight(inner.right());
            }
        } else {
            picture.setHeight(inner.height() * 0.6);
            text.setTop(picture.bottom() + 1);
            if (layout == u"text-top") {
                text.moveTop(inner.top());
                picture.moveBottom(inner.bottom());
            }
        }
        painter.setPen(QPen(s.colour(5), 1.5));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(screen, 2, 2);
        painter.fillRect(picture, s.colour(6));
        painter.setPen(QPen(s.colour(7), 1));
        for (qreal y = text.top() + 2; y < text.bottom() - 1; y += 3)
            painter.drawLine(QPointF(text.left() + 1, y), QPointF(text.right() - 1, y));
    }
    return image;
}

// Levels 1 to n side by side, one square cell each: a gauge of n steps with that many filled.
QImage meters(const Statement& s)
{
    s.expectSize(8, 8);
    QImage image = blankPicture(s);
    const int count = s.integer(7, 1, 16);
    const qreal side = qreal(image.width()) / count;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < count; ++i) {
        const QRectF screen = screenIn(i * side, side, false);
        painter.setPen(QPen(s.colour(5), 1.5));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(screen, 2, 2);
        // Every cell is divided into `count` steps, whatever its own level, so bars line up from
        // cell to cell.
        const qreal step = (screen.width() - 4) / count;
        // Cell i shows bars 0 to i. With cells of 40 and a count of 4, the screen is 28 by 36, a
        // step is 6, the bars are 5 wide and 8, 16, 24 and 32 high; the first cell has one and the
        // last all four.
        for (int bar = 0; bar <= i; ++bar) {
            const qreal height = (screen.height() - 4) * (bar + 1) / count;
            painter.fillRect(QRectF(screen.left() + 2 + bar * step, screen.bottom() - 2 - height, step - 1, height),
                             s.colour(6));
        }
    }
    return image;
}

// Argument 2 selects the kind, and each branch checks its own number of arguments. A file's bytes
// are stored as read, while the other kinds are drawn and encoded here.
QByteArray picture(const Statement& s, const QDir& baseDir)
{
    const QString kind = s.word(2);
    if (kind == u"file") {
        s.expectSize(4, 4);
        // A relative name is resolved against `baseDir`, not the current directory; an absolute
        // one is used as it is.
        QFile file(baseDir.filePath(s.text(3)));
        if (!file.open(QIODevice::ReadOnly))
            throw ParseError{QStringLiteral("cannot read ") + file.fileName()};
        return file.readAll();
    }
    if (kind == u"button")
        return pngBytes(buttonSlice(s));
    if (kind == u"panel")
        return pngBytes(panel(s));
    if (kind == u"band")
        return pngBytes(band(s));
    if (kind == u"corner")
        return pngBytes(corner(s));
    if (kind == u"badge")
        return pngBytes(badge(s));
    if (kind == u"glyph")
        return pngBytes(glyph(s));
    if (kind == u"screens")
        return pngBytes(screens(s));
    if (kind == u"meters")
        return pngBytes(meters(s));
    throw ParseError{QStringLiteral("unknown picture kind ") + kind};
}

// The colour #102030 becomes the value 0x00302010 and so the bytes 10 20 30 00. Alpha is not
// stored, and an empty table is just the count 0.
QByteArray colourTable(const std::vector<QColor>& colours)
{
    QByteArray bytes;
    char buf[4];
    qToLittleEndian(static_cast<std::uint32_t>(colours.size()), buf);
    bytes.append(buf, 4);
    for (const QColor& c : colours) {
        // COLORREF: red in the low byte, then green, then blue, high byte 0.
        const auto value = static_cast<std::uint32_t>(c.red() | (c.green() << 8) | (c.blue() << 16));
        qToLittleEndian(value, buf);
        bytes.append(buf, 4);
    }
    return bytes;
}

// Statements that span lines (up to "end"; pop-ups nest inside menus).
struct OpenBlock {
    // None means the script is at top level. Only one block is open at a time, and only the
    // members for its kind are filled.
    enum class Kind { None, Dialog, ColourTable, Menu, Accelerators } kind = Kind::None;
    std::uint32_t id = 0;
    DialogTemplate dialog;
    std::vector<QColor> colours;
    MenuTemplate menu;
    std::vector<MenuItem> popups; // open pop-ups, innermost last
    AcceleratorTable accelerators;

    // Where the next item belongs: the innermost open pop-up, or the menu itself. The reference
    // must not be kept across a push or pop on `popups`.
    std::vector<MenuItem>& currentItems() { return popups.empty() ? menu.items : popups.back().children; }
};

// Blocks reach the writer only here, at their "end", so an unfinished one is never added.
void closeBlock(OpenBlock& block, ResourceModuleWriter& writer)
{
    if (block.kind == OpenBlock::Kind::Dialog)
        writer.add(restype::kDialog, block.id, block.dialog.encode());
    else if (block.kind == OpenBlock::Kind::ColourTable)
        writer.add(restype::kColorTable, block.id, colourTable(block.colours));
    else if (block.kind == OpenBlock::Kind::Menu)
        writer.add(restype::kMenu, block.id, block.menu.encode());
    else if (block.kind == OpenBlock::Kind::Accelerators)
        writer.add(restype::kAccelerator, block.id, block.accelerators.encode());
    // Resets everything, so the next block does not inherit controls, colours or a font from this
    // one.
    block = OpenBlock{};
}

void dialogLine(const Statement& s, DialogTemplate& dialog)
{
    if (s.keyword() == u"font") {
        s.expectSize(3, 3);
        dialog.fontName = s.text(1);
        dialog.fontPointSize = s.integer(2, 1, 72);
        return;
    }
    if (s.keyword() != u"control")
        throw ParseError{QStringLiteral("expected font, control or end, got ") + s.keyword()};
    s.expectSize(8, 9);
    DialogControl c;
    // Unlike command and resource ids, a control's id may also be 0 or -1, and several controls
    // may share it.
    c.id = s.integer(1, -1, 65535);
    c.className = s.word(2);
    c.text = s.text(3);
    c.x = s.integer(4, -4096, 4096);
    c.y = s.integer(5, -4096, 4096);
    c.width = s.integer(6, 0, 4096);
    c.height = s.integer(7, 0, 4096);
    // The style is optional and read as hexadecimal, with or without 0x: 10 means 16. When left
    // out it stays 0.
    if (s.size() == 9)
        c.style = static_cast<std::uint32_t>(s.word(8).toUInt(nullptr, 16));
    dialog.controls.push_back(std::move(c));
}

void menuLine(const Statement& s, OpenBlock& block)
{
    if (s.keyword() == u"popup") {
        s.expectSize(2, 2);
        // Matches what MenuTemplate::decode accepts. With six pop-ups open, 6 + 1 is below 8 and a
        // seventh may open; its items are on level 8. An eighth is refused.
        if (int(block.popups.size()) + 1 >= MenuTemplate::kMaxDepth)
            throw ParseError{QStringLiteral("pop-ups nested too deep")};
        // A pop-up waits on the stack while its items are collected and joins its parent only at
        // its own "end".
        block.popups.push_back({MenuItem::Kind::Popup, 0, s.text(1), {}});
    } else if (s.keyword() == u"item") {
        s.expectSize(3, 3);
        block.currentItems().push_back({MenuItem::Kind::Command, s.integer(1, 1, 65535), s.text(2), {}});
    } else if (s.keyword() == u"separator") {
        s.expectSize(1, 1);
        block.currentItems().push_back({MenuItem::Kind::Separator, 0, {}, {}});
    } else {
        throw ParseError{QStringLiteral("expected popup, item, separator or end, got ") + s.keyword()};
    }
}

void acceleratorLine(const Statement& s, AcceleratorTable& table)
{
    if (s.keyword() != u"key")
        throw ParseError{QStringLiteral("expected key or end, got ") + s.keyword()};
    s.expectSize(3, 3);
    table.entries.push_back({s.text(1), s.integer(2, 1, 65535)});
}

// Handles one line according to the open block. "end" is tested first as it is valid in each kind
// of block; after that an open block takes the line, so top-level keywords are recognised only
// when none is open.
void statement(const Statement& s, const QDir& baseDir, OpenBlock& block, ResourceModuleWriter& writer)
{
    if (s.keyword() == u"end") {
        if (block.kind == OpenBlock::Kind::None)
            throw ParseError{QStringLiteral("end without a block")};
        if (!block.popups.empty()) {
            // Moved out and popped before currentItems() is called, which then yields the parent's
            // list rather than the pop-up's own.
            MenuItem popup = std::move(block.popups.back());
            block.popups.pop_back();
            block.currentItems().push_back(std::move(popup));
            return;
        }
        closeBlock(block, writer);
        return;
    }
    if (block.kind == OpenBlock::Kind::Menu)
        return menuLine(s, block);
    if (block.kind == OpenBlock::Kind::Accelerators)
        return acceleratorLine(s, block.accelerators);
    if (block.kind == OpenBlock::Kind::Dialog)
        return dialogLine(s, block.dialog);
    if (block.kind == OpenBlock::Kind::ColourTable) {
        // A colour stands alone on its line, so it is token 0, where other statements have their
        // keyword.
        s.expectSize(1, 1);
        block.colours.push_back(s.colour(0));
        return;
    }
    if (s.keyword() == u"string") {
        s.expectSize(3, 3);
        writer.add(restype::kString, s.id(1), s.text(2).toUtf8());
    } else if (s.keyword() == u"png") {
        // No size check here, since the number of arguments depends on the kind and picture tests
        // it.
        writer.add(restype::kPng, s.id(1), picture(s, baseDir));
    } else if (s.keyword() == u"colortable") {
        s.expectSize(2, 2);
        // Set before the remaining arguments are checked; that does no harm, as a ParseError ends
        // the compilation and the block with it.
        block.kind = OpenBlock::Kind::ColourTable;
        block.id = s.id(1);
    } else if (s.keyword() == u"menu" || s.keyword() == u"accelerators") {
        s.expectSize(2, 2);
        block.kind = s.keyword() == u"menu" ? OpenBlock::Kind::Menu : OpenBlock::Kind::Accelerators;
        block.id = s.id(1);
    } else if (s.keyword() == u"dialog") {
        s.expectSize(7, 7);
        block.kind = OpenBlock::Kind::Dialog;
        block.id = s.id(1);
        block.dialog.x = s.integer(2, 0, 4096);
        block.dialog.y = s.integer(3, 0, 4096);
        block.dialog.width = s.integer(4, 1, 4096);
        block.dialog.height = s.integer(5, 1, 4096);
        block.dialog.caption = s.text(6);
    } else {
        throw ParseError{QStringLiteral("unknown statement ") + s.keyword()};
    }
}

} // namespace

// Runs line by line with `block` as the only state carried from one line to the next, and stops at
// the first error. Resources completed before that are already in `writer`, so after a failure its
// contents are only part of the script.
ResourceScript::Result ResourceScript::compile(const QString& source, const QDir& baseDir,
                                               ResourceModuleWriter& writer)
{
    OpenBlock block;
    const QStringList lines = source.split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        // Lines are numbered from 1 for the user, while `n` counts from 0.
        const QString where = QStringLiteral("line %1: ").arg(n + 1);
        QString error;
        const auto tokens = tokenize(lines[n], error);
        if (!tokens)
            return {false, where + error};
        // Blank and comment lines end here, which also ensures that a Statement has a keyword.
        if (tokens->isEmpty())
            continue;
        try {
            statement(Statement(*tokens), baseDir, block, writer);
        } catch (const ParseError& e) {
            return {false, where + e.message};
        }
    }
    // Reached when the text ends inside a block or inside a pop-up of a menu, since the menu is
    // then still open too.
    if (block.kind != OpenBlock::Kind::None)
        return {false, QStringLiteral("end of file: block without end")};
    return {true, {}};
}
