// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The strips' host for the tests: the texts, colours and skin of the modules the build makes,
// and the main window's side recorded, with drags handed to the test.

#include "composer/app/ColorLoader.h"
#include "composer/views/StripHost.h"
#include "platform/resources/ResourceModule.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class StripTestHost : public StripHost {
public:
    StripTestHost(CMMSController& document, QString temporaryFolder, std::uint32_t senderId);

    CMMSController* activeDocument() const override { return m_document; }
    QString text(std::uint32_t id) const override;
    QColor color(int index) const override;
    QImage skinBitmap(std::uint32_t id) const override;
    const ResourceModule* graphicsModule() const override { return m_graphics ? &*m_graphics : nullptr; }
    bool isRightToLeft() const override { return rightToLeft; }
    QString temporaryFolder() const override { return m_temporaryFolder; }
    QString privateFormat() const override { return QStringLiteral("application/x-KavexZintroFormat"); }
    std::uint32_t senderId() const override { return m_senderId; }
    void openMessageFile(const QString& path) override;
    void mainWindowCommand(unsigned id) override { commands.push_back(id); }
    void selectAdjacentPage(bool previous) override { adjacent.push_back(previous); }
    QString newDragFolder() override;
    Qt::DropAction runDrag(QWidget* source, std::unique_ptr<QMimeData> data) override;

    bool rightToLeft = false;
    std::vector<unsigned> commands;
    std::vector<bool> adjacent;
    QStringList opened;
    // What the views do after the document opened a message (the main view rebuilds).
    std::function<void()> viewsUpdate;
    // Where a drag goes; empty: it is cancelled.
    std::function<Qt::DropAction(QMimeData&)> dropDrag;
    int drags = 0;

private:
    CMMSController* m_document;
    std::unique_ptr<QTemporaryDir> m_dragFolder;
    QString m_temporaryFolder;
    std::uint32_t m_senderId;
    std::optional<ResourceModule> m_language;
    std::optional<ResourceModule> m_graphics;
    CColorLoader m_colors;
};

// Sends a drag of `data` into `target` at `point` as the desktop would: enter, move, drop. The
// effect the drop ended with, IgnoreAction when it was refused.
Qt::DropAction dropInto(QWidget& target, const QMimeData& data, QPoint point, Qt::DropActions offered);
