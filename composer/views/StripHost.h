// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QCursor>
#include <QImage>
#include <QString>
#include <Qt>

#include <cstdint>
#include <memory>

class CMMSController;
class QMimeData;
class ResourceModule;
class QWidget;

// What the timeline control and its strips need from the application and the main window.
// None of it is owned; the host outlives the control. UI thread only.
class StripHost {
public:
    virtual ~StripHost() = default;

    // The main window's active message document; null without one.
    virtual CMMSController* activeDocument() const = 0;
    virtual QString text(std::uint32_t id) const = 0;
    // Colour `index` of the application's colour table.
    virtual QColor color(int index) const = 0;
    // PNG `id` of the graphics module; null when it has none.
    virtual QImage skinBitmap(std::uint32_t id) const = 0;
    // The graphics module, for the skinned buttons; null without one.
    virtual const ResourceModule* graphicsModule() const = 0;
    virtual bool isRightToLeft() const = 0;
    // The composer's temporary folder, where dropped contents are written.
    virtual QString temporaryFolder() const = 0;
    // The private clipboard and drag format, and this composer's sender id in its blocks.
    virtual QString privateFormat() const = 0;
    virtual std::uint32_t senderId() const = 0;

    // The main window opens the message file, after the current drag or click has ended.
    virtual void openMessageFile(const QString& path) = 0;
    // The main window carries out command `id` (Remove, Refresh).
    virtual void mainWindowCommand(unsigned id) = 0;
    // The main window selects the page before (`previous`) or after the selected one.
    virtual void selectAdjacentPage(bool previous) = 0;
    // A fresh, private folder for the files that a drag out offers, kept until the next one;
    // empty when none can be made.
    virtual QString newDragFolder() = 0;
    // Runs a drag of `data` out of `source`; the effect it ended with.
    virtual Qt::DropAction runDrag(QWidget* source, std::unique_ptr<QMimeData> data) = 0;

protected:
    StripHost() = default;
    StripHost(const StripHost&) = default;
    StripHost& operator=(const StripHost&) = default;
};

// Commands and texts that the strips send and show.
namespace stripids {
inline constexpr unsigned kRemoveCommand = 32789;
inline constexpr unsigned kRefreshCommand = 32771;
inline constexpr std::uint32_t kAddPageText = 61230;
inline constexpr std::uint32_t kFirstPageText = 61238;
inline constexpr std::uint32_t kMessageExtensionText = 61247;
inline constexpr std::uint32_t kPageLabelText = 61291;
inline constexpr std::uint32_t kZoomInText = 61222;
inline constexpr std::uint32_t kZoomOutText = 61223;
inline constexpr std::uint32_t kThumbnailCursor = 169;
} // namespace stripids

// The cursor over a page thumbnail and the add-page tile: the graphics module's, else a hand.
QCursor ThumbnailCursor(const StripHost& host);

// A COLORREF (0x00BBGGRR) of the colour table as a colour.
QColor ColorFromRef(std::uint32_t colour);
