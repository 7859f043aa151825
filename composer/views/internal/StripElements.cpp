// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/views/internal/StripElements.h"

#include "composer/views/StripHost.h"
#include "message/smil/Element.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace stripelements {

// Reads kinds, times, labels and file names from message elements for the strips. The label and
// file helpers also ask the StripHost for texts and folders. For a drag, the names are first
// collected over the whole subtree and then offered from a separate folder.
bool isContainer(const CElement& element)
{
    return element.GetKind() == ElementKind::Par || element.GetKind() == ElementKind::Seq;
}

TimeValue timeOf(const CElement& element, TimeAttribute id)
{
    // GetTime fills this in; whatever it does not set keeps the default value.
    TimeValue value;
    element.GetTime(id, value);
    return value;
}

// Takes the first source that is not empty: the text, the title, the source name, and for a Par
// with a page number the page label.
QString elementLabel(const StripHost& host, const CElement& element, std::optional<int> pageNumber)
{
    QString label;
    if (element.GetKind() == ElementKind::Text) {
        label = element.GetText();
        // Each character becomes one blank, so a CR LF pair leaves two.
        for (const QChar c : {QChar(u'\n'), QChar(u'\r'), QChar(u'\t')})
            label.replace(c, u' ');
    }
    if (label.isEmpty())
        label = element.GetAttribute(ElementAttribute::Title);
    if (label.isEmpty())
        label = element.GetAttribute(ElementAttribute::Src);
    if (label.isEmpty() && element.GetKind() == ElementKind::Par && pageNumber)
        label = host.text(stripids::kPageLabelText).replace(QStringLiteral("%d"), QString::number(*pageNumber));
    return label;
}

QString extensionEntries(QString patterns)
{
    return patterns.remove(u'*');
}

namespace {

// Walks depth first, parents before children. A name used repeatedly is taken once, and names
// without a regular file behind them are skipped.
void collectFiles(const CElement& element, const QDir& folder, QStringList& names)
{
    const QString src = element.GetAttribute(ElementAttribute::Src);
    if (!src.isEmpty() && !names.contains(src) && QFileInfo(folder.filePath(src)).isFile())
        names << src;
    for (int i = 0; i < element.GetChildCount(); ++i)
        collectFiles(*element.GetChildAt(i), folder, names);
}

} // namespace

QList<QUrl> filesForDragOut(const CElement& element, StripHost& host)
{
    const QDir folder(host.temporaryFolder());
    QStringList names;
    collectFiles(element, folder, names);
    // Checked before asking for a drag folder, so none is requested when there is nothing to
    // offer.
    if (names.isEmpty())
        return {};
    const QString dragFolder = host.newDragFolder();
    if (dragFolder.isEmpty())
        return {};
    QList<QUrl> urls;
    for (const QString& name : names) {
        const QString source = folder.filePath(name);
        const QString offered = QDir(dragFolder).filePath(QFileInfo(name).fileName());
        // link returns 0 on success. It fails across file systems, for instance, and then the copy
        // takes over. encodeName supplies the bytes that the system call expects.
        if (::link(QFile::encodeName(source).constData(), QFile::encodeName(offered).constData()) == 0
            || QFile::copy(source, offered))
            urls << QUrl::fromLocalFile(offered);
    }
    return urls;
}

} // namespace stripelements
