// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "composer/views/StripHost.h"

#include <QTemporaryDir>

#include <memory>

class CMainFrame;
class CZintroApp;

// The strips' host in the running composer: the application's texts, colours and skin, the
// desktop's drag and drop, and the main window's commands. Both must outlive it.
class FrameStripHost : public StripHost {
public:
    FrameStripHost(CZintroApp& app, CMainFrame& frame) : m_app(app), m_frame(frame) {}

    CMMSController* activeDocument() const override;
    QString text(std::uint32_t id) const override;
    QColor color(int index) const override;
    QImage skinBitmap(std::uint32_t id) const override;
    const ResourceModule* graphicsModule() const override;
    bool isRightToLeft() const override;
    QString temporaryFolder() const override;
    QString privateFormat() const override;
    std::uint32_t senderId() const override;
    void openMessageFile(const QString& path) override;
    void mainWindowCommand(unsigned id) override;
    void selectAdjacentPage(bool previous) override;
    QString newDragFolder() override;
    Qt::DropAction runDrag(QWidget* source, std::unique_ptr<QMimeData> data) override;

private:
    CZintroApp& m_app;
    CMainFrame& m_frame;
    std::unique_ptr<QTemporaryDir> m_dragFolder;
};
