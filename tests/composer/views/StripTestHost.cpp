// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/composer/views/StripTestHost.h"

#include "message/document/MMSController.h"
#include "platform/suite/BitmapUtil.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QWidget>

// Gives strip views a host without a main window: lookups are answered from two built resource
// modules, and requests to the window are recorded for the test to check. A module that fails to
// load yields empty text or a null module pointer instead of stopping the test. Opening a message
// is only queued, so a test must run the event loop before it sees the result. The document is
// held by pointer and must outlive the host.
StripTestHost::StripTestHost(CMMSController& document, QString temporaryFolder, std::uint32_t senderId)
    : m_document(&document), m_temporaryFolder(std::move(temporaryFolder)), m_senderId(senderId),
      m_language(ResourceModule::load(QStringLiteral(ZINTRO_PROGRAM_DIR "/Lang/Zintro_ENG.KLR"))),
      m_graphics(ResourceModule::load(QStringLiteral(ZINTRO_PROGRAM_DIR "/Resource/Zintro_Standard.KGR")))
{
    m_colors.Load(graphicsModule(), 999, restype::kColorTable);
}

QString StripTestHost::text(std::uint32_t id) const
{
    return m_language ? m_language->string(id) : QString();
}

QColor StripTestHost::color(int index) const
{
    return ColorFromRef(m_colors.GetColor(index));
}

QImage StripTestHost::skinBitmap(std::uint32_t id) const
{
    CKBitmapUtil util;
    const QImage* image = util.KLoadBitmap(graphicsModule(), id);
    return image ? *image : QImage();
}

void StripTestHost::openMessageFile(const QString& path)
{
    opened << path;
    // The queued call runs after the calling handler has returned, so a view can ask for this from
    // its own event code although viewsUpdate may rebuild it.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, path] {
            m_document->OpenMessage(path, false);
            if (viewsUpdate)
                viewsUpdate();
        },
        Qt::QueuedConnection);
}

QString StripTestHost::newDragFolder()
{
    // Replacing the pointer deletes the previous drag's folder, so earlier paths stop being valid.
    m_dragFolder = std::make_unique<QTemporaryDir>();
    return m_dragFolder->isValid() ? m_dragFolder->path() : QString();
}

Qt::DropAction StripTestHost::runDrag(QWidget*, std::unique_ptr<QMimeData> data)
{
    ++drags;
    return dropDrag ? dropDrag(*data) : Qt::IgnoreAction;
}

Qt::DropAction dropInto(QWidget& target, const QMimeData& data, QPoint point, Qt::DropActions offered)
{
    QDragEnterEvent enter(point, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &enter);
    QDragMoveEvent move(point, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &move);
    // The move decides: a refused one ends the drag with no drop event sent.
    if (!move.isAccepted())
        return Qt::IgnoreAction;
    QDropEvent drop(point, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}
