// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRegion>
#include <QString>

#include <cstdint>
#include <map>
#include <utility>

class ResourceModule;

// Kinds of bitmap that one CKBitmapUtil holds, each at any number of indexes.
enum class BitmapType {
    Loaded = 0,     // the picture as loaded
    Mask = 1,       // its transparency: white where the background shows, black where it does not
    Background = 2, // a colour background made by CreateColorBackground
    Blended = 3,    // Loaded through Mask over Background, made by AlphaBlendBitmaps
    Resized = 4,    // made by Resize or ResizeRelative
};

// Holds a set of bitmaps and the operations the skins need on them. Colours are COLORREF values
// (red in the low byte). Every bitmap belongs to the utility and goes with it. UI thread only
// for painting into widgets; otherwise any one thread at a time.
class CKBitmapUtil {
public:
    // PNG `id` of `module` into (kind, index), its transparency into (Mask, index): all black
    // for an opaque picture.
    // Null when the module has no such PNG or it does not decode.
    const QImage* KLoadBitmap(const ResourceModule* module, std::uint32_t id,
                              BitmapType kind = BitmapType::Loaded, int index = 0);
    // A picture file of any format the image readers know; as above.
    const QImage* KLoadBitmap(const QString& path, BitmapType kind = BitmapType::Loaded,
                              int index = 0);

    // Null when that bitmap is not held.
    const QImage* GetBitmapHandle(BitmapType kind = BitmapType::Loaded, int index = 0) const;
    // 0 when that bitmap is not held.
    int GetBitmapWidth(BitmapType kind = BitmapType::Loaded, int index = 0) const;
    int GetBitmapHeight(BitmapType kind = BitmapType::Loaded, int index = 0) const;

    // (kind, index) scaled to exactly width x height into (Resized, index).
    const QImage* Resize(BitmapType kind, int index, int width, int height, bool smooth);
    // (kind, index) reduced to fit inside width x height, aspect ratio kept, into (Resized, index);
    // a picture that fits already is copied at its own size, never enlarged.
    const QImage* ResizeRelative(BitmapType kind, int index, int width, int height, bool smooth);

    // A copy of `image` into (kind, index).
    const QImage* CreateBitmapFromHandle(const QImage& image, BitmapType kind = BitmapType::Loaded,
                                         int index = 0);
    // A bitmap of `colour` the size of (sizeOf, index) into (Background, index).
    const QImage* CreateColorBackground(std::uint32_t colour, BitmapType sizeOf = BitmapType::Loaded,
                                        int index = 0);
    // (Loaded, index) through (Mask, index) over (background, index) at (x, y) into
    // (Blended, index); without a mask the picture is laid over as it is.
    const QImage* AlphaBlendBitmaps(BitmapType background, int index = 0, int x = 0, int y = 0);
    // Mirrors the rectangle of (kind, index) in place, across its middle.
    bool MirrorSection(BitmapType kind, int index, int x, int y, int width, int height,
                       bool horizontal, bool vertical);
    // The pixels of (kind, index) whose colour differs from `transparent`; empty when not held.
    QRegion BitmapToRegion(BitmapType kind, int index, std::uint32_t transparent) const;

    // Quality 0-100 of the next JPEG that SaveBitmap writes; 75 until set.
    void SetJPEGCompressionFactor(int quality);
    enum SaveFormat { SavePng = 0, SaveJpeg = 1 };
    // Writes (kind, index) to `path` through a temporary file; false when not held or not written.
    bool SaveBitmap(BitmapType kind, int index, const QString& path, int format) const;
    void DeleteBitmap(BitmapType kind, int index = 0);

    static QRgb toRgb(std::uint32_t colour);

private:
    using Key = std::pair<BitmapType, int>;
    const QImage* store(BitmapType kind, int index, QImage image);
    const QImage* storeWithMask(BitmapType kind, int index, QImage image);

    std::map<Key, QImage> m_bitmaps;
    int m_jpegQuality = 75;
};
