// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/config/SkinImage.h"

#include "installer/config/internal/PngDecoder.h"

#include <QFile>

#include <cstring>

namespace {

// Loads PNG pictures and blends them over a background in 24-bit bitmaps. LoadPngFile hands its
// bytes to LoadPngMemory, which stores the decoded picture and mask through SetDib, while
// SetBitmap takes ready bitmaps such as a background. Both setters end in store, which keeps each
// bank to one size. Compose and ComposeAt pick the background and pass it to composeWith, which
// adds picture and mask and stores the result. Picture, mask and background must therefore be in
// the same slot of their set before composing.
QImage bitmapFromRows(int width, int height, const std::uint8_t* rows)
{
    QImage bitmap(width, height, QImage::Format_BGR888);
    if (bitmap.isNull())
        return bitmap;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    // Copied row by row because QImage pads its lines to four bytes while the source is packed: a
    // width of 5 has 15 bytes of pixels but a line of 16.
    for (int y = 0; y < height; ++y)
        std::memcpy(bitmap.scanLine(y), rows + y * rowBytes, rowBytes);
    return bitmap;
}

} // namespace

bool CSkinImage::LoadPngFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    return LoadPngMemory(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                         static_cast<std::size_t>(bytes.size()));
}

bool CSkinImage::LoadPngMemory(const std::uint8_t* data, std::size_t size)
{
    const std::optional<skin::DecodedPicture> picture = skin::decodePng(data, size);
    if (!picture)
        return false;
    if (!SetDib(picture->width, picture->height, picture->pixels.data(), Picture, 0))
        return false;
    // A mask left from an earlier picture would blend the new one with the wrong alpha.
    if (picture->mask.empty())
        FreeSlot(Mask, 0);
    else
        SetDib(picture->width, picture->height, picture->mask.data(), Mask, 0);
    return true;
}

bool CSkinImage::isValidSlot(int bank, int slot)
{
    return bank >= 0 && bank < kBankCount && slot >= 0 && slot < kSlotCount;
}

QImage CSkinImage::GetBitmap(int bank, int slot) const
{
    if (!isValidSlot(bank, slot))
        return {};
    const auto found = m_banks[bank].bitmaps.find(slot);
    return found == m_banks[bank].bitmaps.end() ? QImage() : found->second;
}

int CSkinImage::GetWidth(int bank) const
{
    return bank >= 0 && bank < kBankCount ? m_banks[bank].size.width() : 0;
}

int CSkinImage::GetHeight(int bank) const
{
    return bank >= 0 && bank < kBankCount ? m_banks[bank].size.height() : 0;
}

// Indexes the bank unchecked. The setters test bank and slot first, and composeWith arrives here
// only after GetBitmap found bitmaps in that slot, which it does for valid slots alone.
void CSkinImage::store(int bank, int slot, const QImage& bitmap)
{
    BitmapBank& target = m_banks[bank];
    if (!target.bitmaps.empty() && target.size != bitmap.size())
        target.bitmaps.clear();
    target.size = bitmap.size();
    target.bitmaps[slot] = bitmap;
}

bool CSkinImage::SetBitmap(const QImage& bitmap, int bank, int slot)
{
    if (!isValidSlot(bank, slot) || bitmap.isNull())
        return false;
    // composeWith walks the rows as three bytes per pixel, so every stored bitmap must have this
    // format, whatever the caller supplied.
    const QImage converted = bitmap.convertToFormat(QImage::Format_BGR888);
    if (converted.isNull())
        return false;
    store(bank, slot, converted);
    return true;
}

bool CSkinImage::SetDib(int width, int height, const std::uint8_t* bits, int bank, int slot)
{
    // No length comes with the data, so the caller must provide height rows of width * 3 bytes, 30
    // bytes for a 5 by 2 bitmap.
    if (!isValidSlot(bank, slot) || !bits || !skin::pictureBytes(width, height))
        return false;
    const QImage bitmap = bitmapFromRows(width, height, bits);
    if (bitmap.isNull())
        return false;
    store(bank, slot, bitmap);
    return true;
}

void CSkinImage::FreeSlot(int bank, int slot)
{
    if (!isValidSlot(bank, slot))
        return;
    BitmapBank& target = m_banks[bank];
    target.bitmaps.erase(slot);
    if (target.bitmaps.empty())
        target.size = QSize(0, 0);
}

int CSkinImage::Compose(ComposeMode mode, int set, int slot)
{
    if (mode == ComposeMode::Release || set < 0 || set > 1)
        return -1;
    // A set begins at bank set * 4, so set 1 takes its background from bank 6.
    return composeWith(GetBitmap(set * kBanksPerSet + Background, slot), set, slot);
}

int CSkinImage::ComposeAt(ComposeMode mode, int x, int y, int set, int slot)
{
    if (mode == ComposeMode::Release || set < 0 || set > 1)
        return -1;
    const int base = set * kBanksPerSet;
    if (m_banks[base + Background].bitmaps.empty() || m_banks[base + Picture].bitmaps.empty())
        return -1;
    const QSize pictureSize = m_banks[base + Picture].size;
    const QSize backgroundSize = m_banks[base + Background].size;
    QImage background = GetBitmap(base + Background, slot);
    // Only the local copy is cut: a 50 by 20 picture at (10, 5) on a 300 by 200 background gets
    // the 50 by 20 piece starting there. A background smaller in either direction goes on uncut,
    // and composeWith then refuses it for its size.
    if (!background.isNull() && backgroundSize.width() >= pictureSize.width()
        && backgroundSize.height() >= pictureSize.height())
        background = background.copy(x, y, pictureSize.width(), pictureSize.height());
    return composeWith(background, set, slot);
}

int CSkinImage::composeWith(const QImage& background, int set, int slot)
{
    const int base = set * kBanksPerSet;
    const QImage picture = GetBitmap(base + Picture, slot);
    const QImage mask = GetBitmap(base + Mask, slot);
    // GetBitmap returns a null image for an invalid slot too, so this also covers a slot out of
    // range. Equal sizes let one row length serve all four images below.
    if (picture.isNull() || mask.isNull() || background.isNull() || mask.size() != picture.size()
        || background.size() != picture.size())
        return -1;

    QImage result(picture.size(), QImage::Format_BGR888);
    if (result.isNull())
        return -1;
    const int rowBytes = picture.width() * 3;
    for (int y = 0; y < picture.height(); ++y) {
        const std::uint8_t* pictureRow = picture.constScanLine(y);
        const std::uint8_t* maskRow = mask.constScanLine(y);
        const std::uint8_t* backgroundRow = background.constScanLine(y);
        std::uint8_t* resultRow = result.scanLine(y);
        for (int i = 0; i < rowBytes; ++i) {
            // At most 255 * 255, so the sum fits the 16 bits the blend was designed for.
            const unsigned m = maskRow[i];
            // With picture 200, background 100 and mask 127 (alpha 128) this is (100 * 127 + 200 *
            // 128) >> 8 = 38300 >> 8 = 149.
            resultRow[i] = static_cast<std::uint8_t>(
                (backgroundRow[i] * m + pictureRow[i] * (255 - m)) >> 8);
        }
    }
    store(base + Result, slot, result);
    return 1;
}
