// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/suite/BitmapUtil.h"

#include "platform/resources/ResourceModule.h"

#include <QImageReader>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>

#include <vector>

namespace {

// Pictures the composer handles are phone-sized; a larger one is refused before decoding.
constexpr int kMaxPictureSide = 16384;

// Gives a null image both for a picture that is too large and for one that fails to decode;
// storeWithMask turns either into a null pointer.
QImage decode(QImageReader& reader)
{
    // Applies the orientation stored in the file, so a photo taken with the phone held upright
    // does not come out on its side.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide)
        return {};
    return reader.read();
}

// Reads the scan lines as QRgb, so `image` must already be in a 32-bit format with alpha;
// storeWithMask converts it first.
QImage maskFromAlpha(const QImage& image)
{
    QImage mask(image.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The mask is the inverse of alpha: 255 (opaque) gives 0, 0 gives 255 and 64 gives
            // 191.
            const int clear = 255 - qAlpha(in[x]);
            out[x] = qRgb(clear, clear, clear);
        }
    }
    return mask;
}

// An opaque picture shows everywhere. Grey is enough for a mask that is black throughout, and
// costs a quarter of a colour one for a large photo.
QImage fullMask(QSize size)
{
    QImage mask(size, QImage::Format_Grayscale8);
    mask.fill(0);
    return mask;
}

} // namespace

// Swaps red and blue between the two layouts: 0x0000FF, red in a COLORREF, becomes 0xFFFF0000. The
// top byte of `colour` is ignored and the result is opaque.
QRgb CKBitmapUtil::toRgb(std::uint32_t colour)
{
    return qRgb(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// Map entries do not move, so the returned pointer stays good while other bitmaps are added.
// Storing to the same key again replaces the picture behind that pointer. A null image leaves the
// old entry as it was.
const QImage* CKBitmapUtil::store(BitmapType kind, int index, QImage image)
{
    if (image.isNull())
        return nullptr;
    auto& slot = m_bitmaps[{kind, index}];
    slot = std::move(image);
    return &slot;
}

// There is one mask per index, whatever the kind: loading a Background at index 0 also replaces
// the mask that belonged to Loaded at index 0.
const QImage* CKBitmapUtil::storeWithMask(BitmapType kind, int index, QImage image)
{
    if (image.isNull())
        return nullptr;
    if (image.hasAlphaChannel()) {
        // Brings palette and premultiplied pictures to the plain 32-bit layout that maskFromAlpha
        // reads.
        image = image.convertToFormat(QImage::Format_ARGB32);
        store(BitmapType::Mask, index, maskFromAlpha(image));
    } else {
        image = image.convertToFormat(QImage::Format_RGB32);
        store(BitmapType::Mask, index, fullMask(image.size()));
    }
    // Comes last because the move empties `image`, which the mask is made from.
    return store(kind, index, std::move(image));
}

const QImage* CKBitmapUtil::KLoadBitmap(const ResourceModule* module, std::uint32_t id,
                                        BitmapType kind, int index)
{
    if (!module)
        return nullptr;
    const auto bytes = module->data(restype::kPng, id);
    if (!bytes)
        return nullptr;
    QImage image;
    if (!image.loadFromData(*bytes, "PNG"))
        return nullptr;
    return storeWithMask(kind, index, std::move(image));
}

const QImage* CKBitmapUtil::KLoadBitmap(const QString& path, BitmapType kind, int index)
{
    QImageReader reader(path);
    return storeWithMask(kind, index, decode(reader));
}

const QImage* CKBitmapUtil::GetBitmapHandle(BitmapType kind, int index) const
{
    const auto it = m_bitmaps.find({kind, index});
    return it == m_bitmaps.end() ? nullptr : &it->second;
}

int CKBitmapUtil::GetBitmapWidth(BitmapType kind, int index) const
{
    const QImage* image = GetBitmapHandle(kind, index);
    return image ? image->width() : 0;
}

int CKBitmapUtil::GetBitmapHeight(BitmapType kind, int index) const
{
    const QImage* image = GetBitmapHandle(kind, index);
    return image ? image->height() : 0;
}

const QImage* CKBitmapUtil::Resize(BitmapType kind, int index, int width, int height, bool smooth)
{
    const QImage* source = GetBitmapHandle(kind, index);
    if (!source || width <= 0 || height <= 0)
        return nullptr;
    // The scaled copy is complete before the slot is assigned, so `kind` may itself be Resized.
    // The mask at this index keeps its old size.
    return store(BitmapType::Resized, index,
                 source->scaled(width, height, Qt::IgnoreAspectRatio,
                                smooth ? Qt::SmoothTransformation : Qt::FastTransformation));
}

const QImage* CKBitmapUtil::ResizeRelative(BitmapType kind, int index, int width, int height,
                                           bool smooth)
{
    const QImage* source = GetBitmapHandle(kind, index);
    if (!source || width <= 0 || height <= 0)
        return nullptr;
    // A picture that already fits keeps its own size.
    if (source->width() <= width && source->height() <= height)
        return store(BitmapType::Resized, index, *source);
    // The tighter side decides: 4000 x 3000 into 800 x 800 gives 800 x 600.
    return store(BitmapType::Resized, index,
                 source->scaled(width, height, Qt::KeepAspectRatio,
                                smooth ? Qt::SmoothTransformation : Qt::FastTransformation));
}

// Stores the picture alone; unlike loading, this leaves the mask at `index` untouched.
const QImage* CKBitmapUtil::CreateBitmapFromHandle(const QImage& image, BitmapType kind, int index)
{
    return store(kind, index, image);
}

const QImage* CKBitmapUtil::CreateColorBackground(std::uint32_t colour, BitmapType sizeOf, int index)
{
    const QImage* model = GetBitmapHandle(sizeOf, index);
    if (!model)
        return nullptr;
    QImage background(model->size(), QImage::Format_RGB32);
    background.fill(toRgb(colour));
    return store(BitmapType::Background, index, std::move(background));
}

// The result has the size of the background, and parts of the picture that fall outside it are
// dropped, so `x` and `y` may be negative. The mask is read at the picture's own coordinates and
// must cover it, as it does after KLoadBitmap into Loaded.
const QImage* CKBitmapUtil::AlphaBlendBitmaps(BitmapType background, int index, int x, int y)
{
    const QImage* image = GetBitmapHandle(BitmapType::Loaded, index);
    const QImage* under = GetBitmapHandle(background, index);
    if (!image || !under)
        return nullptr;
    const QImage* mask = GetBitmapHandle(BitmapType::Mask, index);
    // Works on a copy, so the background can be blended again, and in a format whose scan lines
    // can be written as QRgb.
    QImage result = under->convertToFormat(QImage::Format_RGB32);
    for (int row = 0; row < image->height(); ++row) {
        const int ty = row + y;
        if (ty < 0 || ty >= result.height())
            continue;
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(ty));
        for (int col = 0; col < image->width(); ++col) {
            const int tx = col + x;
            if (tx < 0 || tx >= result.width())
                continue;
            const QRgb picture = image->pixel(col, row);
            // The mask's grey is how much of the background shows through.
            const int clear = mask ? qRed(mask->pixel(col, row)) : 0;
            const QRgb back = out[tx];
            // Weights add up to 255, so 0 gives exactly the picture and 255 exactly the
            // background. With clear 51, background 200 and picture 100: (200 * 51 + 100 * 204) /
            // 255 = 120.
            const auto mix = [clear](int b, int p) { return (b * clear + p * (255 - clear)) / 255; };
            out[tx] = qRgb(mix(qRed(back), qRed(picture)), mix(qGreen(back), qGreen(picture)),
                           mix(qBlue(back), qBlue(picture)));
        }
    }
    return store(BitmapType::Blended, index, std::move(result));
}

bool CKBitmapUtil::MirrorSection(BitmapType kind, int index, int x, int y, int width, int height,
                                 bool horizontal, bool vertical)
{
    const auto it = m_bitmaps.find({kind, index});
    if (it == m_bitmaps.end())
        return false;
    QImage& image = it->second;
    // The flip is across the middle of the clipped rectangle: x 80 and width 40 in a picture 100
    // wide mirrors columns 80 to 99 among themselves.
    const QRect section = QRect(x, y, width, height).intersected(image.rect());
    if (section.isEmpty())
        return false;
    // Taken as a separate image first, since source and target are the same pixels.
    const QImage flipped = image.copy(section).mirrored(horizontal, vertical);
    QPainter painter(&image);
    // Replaces pixels together with their alpha; the default mode would let the unflipped picture
    // show through transparent ones.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(section.topLeft(), flipped);
    return true;
}

QRegion CKBitmapUtil::BitmapToRegion(BitmapType kind, int index, std::uint32_t transparent) const
{
    const QImage* image = GetBitmapHandle(kind, index);
    if (!image)
        return {};
    // Alpha is cut off here and in the comparison below, so only the colour decides.
    const QRgb clear = toRgb(transparent) & 0xFFFFFF;
    std::vector<QRect> runs;
    for (int y = 0; y < image->height(); ++y) {
        int start = -1;
        // Goes one step past the last column so that a run touching the right edge is closed too:
        // with width 5 and columns 2 to 4 solid, x = 5 ends the run and adds a rectangle at 2, 3
        // wide.
        for (int x = 0; x <= image->width(); ++x) {
            const bool solid = x < image->width() && (image->pixel(x, y) & 0xFFFFFF) != clear;
            if (solid && start < 0)
                start = x;
            else if (!solid && start >= 0) {
                runs.emplace_back(start, y, x - start, 1);
                start = -1;
            }
        }
    }
    // setRects needs rectangles sorted by row, then column, that neither overlap nor touch side by
    // side. The scan order gives that, as at least one clear pixel parts two runs in a row.
    QRegion region;
    region.setRects(runs.data(), static_cast<int>(runs.size()));
    return region;
}

void CKBitmapUtil::SetJPEGCompressionFactor(int quality)
{
    // Qt reads a quality of -1 as its default, so a negative value is raised to 0 here instead of
    // being passed on.
    m_jpegQuality = std::clamp(quality, 0, 100);
}

bool CKBitmapUtil::SaveBitmap(BitmapType kind, int index, const QString& path, int format) const
{
    const QImage* image = GetBitmapHandle(kind, index);
    if (!image)
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Any value other than SaveJpeg writes a PNG.
    const bool jpeg = format == SaveJpeg;
    // Leaving without commit discards the temporary file, so a file already at `path` survives a
    // failed save.
    if (!image->save(&file, jpeg ? "JPEG" : "PNG", jpeg ? m_jpegQuality : -1))
        return false;
    return file.commit();
}

// Ends the life of pointers handed out for this entry. The mask at the same index is a separate
// entry and stays.
void CKBitmapUtil::DeleteBitmap(BitmapType kind, int index)
{
    m_bitmaps.erase({kind, index});
}
