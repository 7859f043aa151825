// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/views/internal/StripElements.h"

#include "composer/views/StripHost.h"
#include "message/smil/Element.h"

#include <QDir>
#include <QFileInfo>

namespace stripelements {

bool isContainer(const CElement& element)
{
    return element.GetKind() == ElementKind::Par || element.GetKind() == ElementKind::Seq;
}

TimeValue timeOf(const CElement& element, TimeAttribute id)
{
    TimeValue value;
    element.GetTime(id, value);
    return value;
}

QString elementLabel(const StripHost& host, const CElement& element, std::optional<int> pageNumber)
{
    QString label;
    if (element.GetKind() == ElementKind::Text) {
        label = element.GetText();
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

void collectFiles(const CElement& element, const QDir& folder, QList<QUrl>& urls)
{
    const QString src = element.GetAttribute(ElementAttribute::Src);
    if (!src.isEmpty() && QFileInfo(folder.filePath(src)).isFile())
        urls << QUrl::fromLocalFile(folder.filePath(src));
    for (int i = 0; i < element.GetChildCount(); ++i)
        collectFiles(*element.GetChildAt(i), folder, urls);
}

} // namespace stripelements
