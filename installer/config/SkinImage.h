// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>

// One skin picture of the installer with what it takes to paint semi-transparent PNG art over
// whatever lies beneath: eight banks of 24-bit bitmaps (QImage::Format_BGR888, B G R bytes,
// rows padded to four bytes), in two sets of four:
//
//   | bank (set 0 / set 1) | holds                                                  |
//   |----------------------|--------------------------------------------------------|
//   | 0 / 4                | the picture                                            |
//   | 1 / 5                | its inverted alpha mask: 255 - alpha in all three bytes |
//   | 2 / 6                | the background to compose over                         |
//   | 3 / 7                | the composed result                                    |
//
// Each bank has kSlotCount slots; all bitmaps of a bank share one size, and storing a bitmap of
// another size empties the bank first. The installer's windows use slot 0.
// UI thread only.
class CSkinImage {
public:
    static constexpr int kBankCount = 8;
    static constexpr int kSlotCount = 512;
    static constexpr int kBanksPerSet = 4;

    enum Bank : int { Picture = 0, Mask = 1, Background = 2, Result = 3 };

    // The callers' protocol: Release (1) composes nothing, Keep (0) and ComposeAndRelease (2)
    // compose. No work state outlives a call, so every compose reads the current bitmaps.
    enum class ComposeMode : int { Keep = 0, Release = 1, ComposeAndRelease = 2 };

    CSkinImage() = default;

    // Decode a PNG into bank 0 slot 0 and, for 8-bit RGBA pictures, its mask into bank 1 slot 0.
    // False when the data is no PNG the installer can show; the banks are then left as they were.
    bool LoadPngFile(const QString& path);
    bool LoadPngMemory(const std::uint8_t* data, std::size_t size);

    // The bitmap of a slot; a null image when the slot is empty or out of range.
    QImage GetBitmap(int bank, int slot) const;
    // Size of the bank's bitmaps; 0 when the bank is empty.
    int GetWidth(int bank) const;
    int GetHeight(int bank) const;

    // Copies any bitmap into a 24-bit bitmap of its size in the slot; true on success.
    bool SetBitmap(const QImage& bitmap, int bank, int slot);
    // Stores top-down B G R rows of width * 3 bytes; false for an empty size or no data.
    bool SetDib(int width, int height, const std::uint8_t* bits, int bank, int slot);
    // Deletes the slot's bitmap; a bank left empty forgets its size too.
    void FreeSlot(int bank, int slot);

    // Blend the picture of `set` over its background into the result bank:
    // result = (background * m + picture * (255 - m)) >> 8 per byte, m the mask byte. The shift
    // divides by 256, so an opaque 255 comes out as 254. Returns 1 when a result was written,
    // -1 when nothing was composed (mode Release, no background, no mask: a picture without
    // alpha is never composed, or sizes that differ).
    int Compose(ComposeMode mode, int set, int slot);
    // The same with the piece of the picture's size cut out of the background at (x, y) when
    // the background is at least as large as the picture; the background bank keeps the whole
    // background. Areas outside the background count as black.
    int ComposeAt(ComposeMode mode, int x, int y, int set, int slot);

private:
    struct BitmapBank {
        QSize size{0, 0};
        std::map<int, QImage> bitmaps;
    };

    static bool isValidSlot(int bank, int slot);
    void store(int bank, int slot, const QImage& bitmap);
    int composeWith(const QImage& background, int set, int slot);

    std::array<BitmapBank, kBankCount> m_banks;
};
