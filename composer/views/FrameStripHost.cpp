// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/views/FrameStripHost.h"

#include <QDir>

#include "composer/app/ComposerClipboard.h"
#include "composer/app/ZintroApp.h"
#include "composer/views/MainFrame.h"
#include "message/document/MMSController.h"

#include <QDrag>
#include <QMimeData>

// Answers the strips' questions by passing them to the application, the main frame or the
// clipboard, and runs their drags on the desktop. The active document is fetched from the frame at
// each call, so a change of document needs no notice here, and the result may be null. A folder
// from newDragFolder lives until the next one is requested or the host goes, while runDrag blocks
// until its drag ends.
CMMSController* FrameStripHost::activeDocument() const
{
    return m_frame.GetActiveDocument();
}

QString FrameStripHost::text(std::uint32_t id) const
{
    return m_app.text(id);
}

QColor FrameStripHost::color(int index) const
{
    return ColorFromRef(m_app.GetColor(index));
}

QImage FrameStripHost::skinBitmap(std::uint32_t id) const
{
    return m_app.skinBitmap(id);
}

const ResourceModule* FrameStripHost::graphicsModule() const
{
    return m_app.graphicsModule();
}

bool FrameStripHost::isRightToLeft() const
{
    return g_bRightToLeft;
}

QString FrameStripHost::temporaryFolder() const
{
    return m_app.GetTempFolder();
}

QString FrameStripHost::privateFormat() const
{
    return g_cfPrivateFormat;
}

std::uint32_t FrameStripHost::senderId() const
{
    return ComposerClipboard().senderId();
}

void FrameStripHost::openMessageFile(const QString& path)
{
    // After the drag has ended: opening may ask whether to save.
    CMainFrame* frame = &m_frame;
    // The path is captured by value, and with the frame as context the queued call is dropped if
    // the frame is destroyed first.
    QMetaObject::invokeMethod(frame, [frame, path] { frame->OpenDroppedFile(path); }, Qt::QueuedConnection);
}

void FrameStripHost::mainWindowCommand(unsigned id)
{
    m_frame.OnCommand(id);
}

void FrameStripHost::selectAdjacentPage(bool previous)
{
    if (CMMSController* document = activeDocument())
        document->SelectAdjacentPage(previous);
}

QString FrameStripHost::newDragFolder()
{
    // The assignment deletes the previous folder with its contents, so files of the last drag stay
    // readable until this point.
    m_dragFolder = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("Zintro-drag-XXXXXX")));
    return m_dragFolder->isValid() ? m_dragFolder->path() : QString();
}

Qt::DropAction FrameStripHost::runDrag(QWidget* source, std::unique_ptr<QMimeData> data)
{
    auto* drag = new QDrag(source);
    // QDrag takes ownership of the data, hence the release.
    drag->setMimeData(data.release());
    const Qt::DropAction effect = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    drag->deleteLater();
    return effect;
}
