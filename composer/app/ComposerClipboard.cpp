// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/app/ComposerClipboard.h"

#include "composer/app/ZintroApp.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

// Passes the document's clipboard calls on to the desktop clipboard, holding no state of its own.
// The private format's name is read from the application's global at each call, and while it is
// empty setContents skips that entry and hasFormat answers false.
QString ComposerClipboard::privateFormat() const
{
    return g_cfPrivateFormat;
}

std::uint32_t ComposerClipboard::senderId() const
{
    return std::uint32_t(QCoreApplication::applicationPid());
}

bool ComposerClipboard::setContents(const std::vector<std::pair<QString, QByteArray>>& formats)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    // All formats go into one object because setting it replaces the whole clipboard content; a
    // call per format would leave only the last.
    auto mime = std::make_unique<QMimeData>();
    for (const auto& [format, bytes] : formats)
        if (!format.isEmpty()) // no private format without a suite
            mime->setData(format, bytes);
    clipboard->setMimeData(mime.release()); // the clipboard owns it
    return true;
}

bool ComposerClipboard::hasFormat(const QString& format) const
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData() : nullptr;
    return !format.isEmpty() && mime && mime->hasFormat(format);
}

std::optional<QByteArray> ComposerClipboard::data(const QString& format) const
{
    if (!hasFormat(format))
        return std::nullopt;
    // hasFormat has just found both the clipboard and its content, so neither pointer is null
    // here.
    return QGuiApplication::clipboard()->mimeData()->data(format);
}
