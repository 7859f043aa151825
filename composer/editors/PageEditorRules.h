// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The page editor's rules that need no window: the canvas layout, what a page may take, how an
// engine's format code names a kind, which slots changed last, and the byte budget.

#include "message/smil/SmilTypes.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>

class CEditorCapability;

namespace pageeditor {

// The sound row under the canvas and the play button at its right end, in pixels.
inline constexpr int kSoundRowHeight = 48;
inline constexpr int kPlayButtonWidth = 32;
// Small screens are centred in an area of at least this size.
inline constexpr QSize kMinimumScreenArea{240, 160};
inline constexpr int kMinimumMargin = 12;

// Where the editor window puts the screen of a root-layout, before any resize.
struct EditorLayout {
    int horizontalMargin = 0;
    int verticalMargin = 0;
    QRect canvas;     // the root-layout moved by the margins
    QSize windowSize; // canvas, margins, the zoom text's line and the sound row
};

// The layout of a root-layout of `root` pixels with a zoom text `zoomTextHeight` high; nothing
// for a root without area.
std::optional<EditorLayout> calcLayout(QSize root, int zoomTextHeight);
// The canvas fitted into `client` (the window's client size) with the margins, the zoom text
// and the sound row kept free, aspect ratio kept.
QSize fitCanvas(QSize root, QSize client, const EditorLayout& layout, int zoomTextHeight);
// "100%" for a scale of 1.
QString zoomText(double scale);

// What one more medium of a page may be. `soundSet` and `visualSet` are whether those slots hold
// a path; `visualKind` the kind in the visual slot.
bool canAddVideo(const CEditorCapability& capability, bool soundSet);
bool canAddAudio(const CEditorCapability& capability, bool visualSet, ElementKind visualKind);

// The kind an opened file is shown as, from the converter engine's format code and the file's
// duration: Audio, Video, Img, or Ref when it is none of them.
ElementKind kindForFormat(std::int32_t formatCode, std::uint32_t durationMs);

// The last two slots the user changed, as kinds (Audio, Img or Video); Ref for none. The newest
// is converted last, so it gets what the other leaves.
class MediaChangeRecord {
public:
    void record(ElementKind kind);
    void withdraw(ElementKind kind);
    ElementKind last() const { return m_last; }
    ElementKind second() const { return m_second; }
    bool soundIsLast() const { return m_last == ElementKind::Audio; }

private:
    static bool isVisual(ElementKind kind) { return kind == ElementKind::Img || kind == ElementKind::Video; }

    ElementKind m_last = ElementKind::Ref;
    ElementKind m_second = ElementKind::Ref;
};

// Every medium's bookkeeping keeps this much back for its part header.
inline constexpr std::uint32_t kPartReserve = 256;

// The bytes the page's media may use, from the document's remaining bytes.
std::uint32_t initialBudget(std::uint64_t remainingBytes);
// The budget after a medium of `fileSize` bytes was accepted (never below 0).
std::uint32_t spend(std::uint32_t budget, std::uint64_t fileSize);

} // namespace pageeditor
