// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/smil/SmilTypes.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

class CElement;
class QDir;
class StripHost;

// What the strips read from the elements they show.
namespace stripelements {

bool isContainer(const CElement& element);
TimeValue timeOf(const CElement& element, TimeAttribute id);
// The bar's label; `pageNumber` is the element's place among the pages, when it is one.
QString elementLabel(const StripHost& host, const CElement& element, std::optional<int> pageNumber);
// "*.jpg;*.gif;" as the ".jpg;.gif;" entries that FindFileByExtension compares.
QString extensionEntries(QString patterns);
// The files that `element` and its subtree name in the temporary folder, as a drag out of the
// composer offers them: hard links (copies where a link cannot be made) in the host's fresh drag
// folder, so that a file manager that moves what it is given leaves the message's own files in
// place. A file that can be neither linked nor copied is left out.
QList<QUrl> filesForDragOut(const CElement& element, StripHost& host);

} // namespace stripelements
