// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/composer/controls/SkinFixture.h"

#include <QApplication>
#include <QBuffer>
#include <QMouseEvent>
#include <QWidget>

#include <stdexcept>

namespace skin {
// Builds the control tests' resource module in memory and delivers synthetic mouse events to
// widgets. Small pictures are painted, encoded as PNG and added to a writer under fixed ids. The
// serialized bytes are then parsed back by the module loader, so tests work on a module that has
// gone through the real reading path.
QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

namespace {

// The ARGB32 format carries the alpha of column 0 into the PNG, so 7 of the 8 columns stay
// visible.
QImage shaped(QRgb colour)
{
    QImage image(8, 6, QImage::Format_ARGB32);
    image.fill(colour);
    for (int y = 0; y < image.height(); ++y)
        image.setPixel(0, y, qRgba(0, 0, 0, 0));
    return image;
}

QImage solid(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

QImage backgroundImage()
{
    QImage image(4, 4, QImage::Format_RGB32);
    // The position can be read back from the colour: pixel (2, 3) is (80, 120, 100), so a shifted
    // or flipped copy shows.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, qRgb(40 * x, 40 * y, 100));
    return image;
}

QImage trackImage()
{
    // An alpha channel makes the loader give the track its (all black) mask.
    QImage image(90, 8, QImage::Format_ARGB32);
    // With x below 90, red peaks at 178 and green falls to 77, so no channel wraps.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(2 * x, 255 - 2 * x, y, 255));
    return image;
}

ResourceModule makeModule()
{
    QImage mask = solid(8, 6, qRgb(0, 0, 0));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x)
            mask.setPixel(x, y, qRgb(255, 255, 255));
    QImage thumb(10, 8, QImage::Format_ARGB32);
    thumb.fill(qRgba(255, 255, 0, 255));

    ResourceModuleWriter writer;
    writer.add(restype::kPng, kNormal, png(shaped(qRgb(255, 0, 0))));
    writer.add(restype::kPng, kPressed, png(shaped(qRgb(0, 0, 255))));
    writer.add(restype::kPng, kHover, png(solid(8, 6, qRgb(0, 255, 0))));
    writer.add(restype::kPng, kDisabled, png(solid(8, 6, qRgb(128, 128, 128))));
    writer.add(restype::kPng, kRightMask, png(mask));
    writer.add(restype::kPng, kBackground, png(backgroundImage()));
    writer.add(restype::kPng, kThumb, png(thumb));
    writer.add(restype::kPng, kTrack, png(trackImage()));
    auto module = ResourceModule::fromData(writer.serialize());
    if (!module)
        throw std::runtime_error("test module does not load");
    return *module;
}

void sendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    // Qt names no changed button for a move. `buttons` is the state after the event, so a release
    // of the left button comes with Qt::NoButton.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace skin
