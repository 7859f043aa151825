// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the presentation player engine plays, and how it is set up. The engine plays a whole
// message page by page: each page for its duration, pictures and text drawn into their regions
// of the screen, sounds and video clips through the sound and video playback. Reading a message
// file is left to a reader that the engine's user installs, since the file formats live above
// this layer. UI thread only.

#include "platform/engines/Com.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engines {

// One media item of a page. Times are in ms from the start of its page.
struct PresentationItem {
    enum class Kind { Picture, Text, Sound, Video };

    Kind kind = Kind::Picture;
    QRect region;       // in screen pixels; empty for sounds
    QString file;       // pictures, sounds and videos: a file the engine may read
    QString text;       // text items
    std::uint32_t beginMs = 0;
    std::optional<std::uint32_t> endMs; // none: to the end of the page
};

struct PresentationPage {
    std::uint32_t durationMs = 0;
    std::vector<PresentationItem> items;
};

struct Presentation {
    QSize screen;                 // the root-layout in pixels
    QColor background = Qt::white;
    std::vector<PresentationPage> pages;
};

// Reads the message at `path`; media it has to unpack go below `scratchFolder`, which the
// engine removes when the file is closed. Nothing when the file cannot be played.
using PresentationReader =
    std::function<std::optional<Presentation>(const QString& path, const QString& scratchFolder)>;

// The time base of a player: the current time and a repeating tick. Tests give their own to
// step through a presentation without waiting.
class PlayerClock {
public:
    virtual ~PlayerClock() = default;
    // Milliseconds since an arbitrary start; never goes back.
    virtual std::int64_t nowMs() const = 0;
    // Calls `tick` every `intervalMs` until stopTicks; a new start replaces the previous one.
    virtual void startTicks(int intervalMs, std::function<void()> tick) = 0;
    virtual void stopTicks() = 0;
};

// The clock of the event loop: a monotonic timer and a QTimer.
std::unique_ptr<PlayerClock> makeSystemClock();

// Offered by the presentation player next to the newer engine interface.
class IPresentationSetup : public virtual IUnknown {
public:
    static constexpr Guid kIid = Guid::fromString("{5f0b7c1e-93a4-4d62-b1e8-27c94a6d0f13}");

    // Without a reader, Open answers E_NOTIMPL.
    virtual void setReader(PresentationReader reader) = 0;
    // Replaces the system clock; call while no file is open.
    virtual void setClock(std::unique_ptr<PlayerClock> clock) = 0;
};

} // namespace engines
