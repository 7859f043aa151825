// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/views/DropTarget.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUrl>
#include <QWidget>

#include <algorithm>

namespace namedcontents {

// Lets a widget accept dropped files, named contents carried inside the drag data, or other data,
// and passes them to a DropHost. C_DropTarget filters the widget's drag events: the enter asks the
// host for an action and a region, each move checks the point against that region, and the drop
// hands over the data. Named contents travel as a JSON descriptor plus one format per item, tied
// together by the item's index. On a drop they are written to a fresh folder first, so the host
// receives paths.
QString contentsFormat(int index)
{
    return QLatin1String(kContentsFormat) + QStringLiteral(";index=") + QString::number(index);
}

std::optional<std::vector<Item>> readDescriptor(const QMimeData& data)
{
    const QString format = QLatin1String(kDescriptorFormat);
    if (!data.hasFormat(format))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(data.data(format));
    // Text that is not valid JSON gives a null document, which is no array and so is refused here
    // as well.
    if (!document.isArray() || document.array().size() > kMaxItems)
        return std::nullopt;
    std::vector<Item> items;
    for (const QJsonValue& value : document.array()) {
        // An entry that is not an object becomes an item with an empty name and size 0. It is
        // kept, because an item's position is also the index of its contents format.
        const QJsonObject object = value.toObject();
        items.push_back({object.value(QLatin1String("name")).toString(),
                         qint64(object.value(QLatin1String("size")).toDouble())});
    }
    return items;
}

void addNamedContents(QMimeData& data, const QString& name, const QByteArray& contents)
{
    const QString format = QLatin1String(kDescriptorFormat);
    // Without a descriptor yet, this is an empty array, so the first contents get index 0. The
    // count before appending is the index of the new item.
    QJsonArray items = QJsonDocument::fromJson(data.data(format)).array();
    data.setData(contentsFormat(int(items.size())), contents);
    items.append(QJsonObject{{QLatin1String("name"), name}, {QLatin1String("size"), double(contents.size())}});
    data.setData(format, QJsonDocument(items).toJson(QJsonDocument::Compact));
}

} // namespace namedcontents

// A host that overrides nothing refuses everything: the enters give IgnoreAction, the drops false,
// and the empty drop folder stops named contents before anything is written.
Qt::DropAction DropHost::dropFilesEnter(const DropNames&, QRegion&) { return Qt::IgnoreAction; }
Qt::DropAction DropHost::dropDataEnter(const QMimeData&, QRegion&) { return Qt::IgnoreAction; }
bool DropHost::dropData(const QMimeData&, Qt::DropAction) { return false; }
bool DropHost::dropFiles(const DropNames&, Qt::DropAction) { return false; }
void DropHost::dragOver(Qt::DropAction, QPoint) {}
void DropHost::dragLeave() {}
QString DropHost::dropFolder() { return {}; }
QStringList DropHost::chooseFiles(const DropNames&) { return {}; }
QString DropHost::preferredDataFormat() const { return {}; }

QString FindFileByExtension(const QStringList& names, const QString& extensions)
{
    // Entries carry their dot, as in ".jpg;.gif", and are compared in lower case. The order of
    // `names` decides, not that of the extensions. Only the last suffix counts: "a.tar.gz" matches
    // ".gz".
    const QStringList entries = extensions.toLower().split(u';', Qt::SkipEmptyParts);
    for (const QString& name : names) {
        const QString suffix = QFileInfo(name).suffix();
        if (!suffix.isEmpty() && entries.contains(u'.' + suffix.toLower()))
            return name;
    }
    return {};
}

namespace {

// A fresh folder below `parent` for one drop, so written files meet nothing of earlier drops.
QString makeDropFolder(const QString& parent)
{
    const QDir base(parent);
    for (int n = 0; n < 10000; ++n) {
        const QString name = QStringLiteral("Drop") + QString::number(n);
        // mkdir fails on a name that exists, so the loop moves on: with Drop0 and Drop1 present,
        // the result is Drop2. When no folder can be made the result is empty, and writeItem then
        // writes nothing.
        if (base.mkdir(name))
            return base.filePath(name);
    }
    return {};
}

// The last element of a name that may carry folders written either way; empty when that element
// could name something other than a file in the folder.
QString leafName(const QString& name)
{
    // Without a separator both searches give -1, and the cut at 0 keeps the whole name.
    // "a\b/c.jpg" gives "c.jpg".
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    const QString leaf = name.mid(cut + 1);
    if (leaf.isEmpty() || leaf == u"." || leaf == u"..")
        return {};
    return leaf;
}

// Writes `bytes` as `path` through a temporary name; false when it is not complete on disk or
// the path is already taken.
bool writeNewFile(const QString& path, const QByteArray& bytes)
{
    // exists() follows links and is false for a dangling one, hence the second test. Without these
    // checks commit() would replace the file already there.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return false;
    QSaveFile file(path);
    // The file appears under its own name only with commit(). After a short write commit() is not
    // reached, and QSaveFile discards the temporary file.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// The item whose name equals `name` in any case; -1 when none does.
qsizetype indexOfName(const QStringList& names, const QString& name)
{
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Item `index` written into `folder`; its path, or empty when it was not written whole.
QString writeItem(const QMimeData& data, const namedcontents::Item& item, int index, const QString& folder)
{
    const QString leaf = leafName(item.name);
    const QString format = namedcontents::contentsFormat(index);
    if (folder.isEmpty() || leaf.isEmpty() || !data.hasFormat(format))
        return {};
    const QByteArray contents = data.data(format);
    // The descriptor's size counts, but never more than the source handed over.
    const QString path = QDir(folder).filePath(leaf);
    // A stated size of 10 with 4 bytes at hand writes 4 bytes, and a negative size writes an empty
    // file.
    return writeNewFile(path, contents.left(std::clamp<qint64>(item.size, 0, contents.size()))) ? path : QString();
}

} // namespace

C_DropTarget::C_DropTarget() = default;

C_DropTarget::~C_DropTarget()
{
    Revoke();
}

void C_DropTarget::Register(QWidget* widget, DropHost* host)
{
    // The former widget is released first, so one target serves one widget at a time. The host is
    // not owned and must stay valid until Revoke().
    Revoke();
    m_widget = widget;
    m_host = host;
    widget->setAcceptDrops(true);
    widget->installEventFilter(this);
}

void C_DropTarget::Revoke()
{
    if (m_widget) {
        m_widget->removeEventFilter(this);
        m_widget->setAcceptDrops(false);
    }
    m_widget = nullptr;
    m_host = nullptr;
    m_effect = Qt::IgnoreAction;
    m_accept = QRegion();
}

bool C_DropTarget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_widget || !m_host)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* enter = static_cast<QDragEnterEvent*>(event);
        const Qt::DropAction effect = OnDragEnter(*enter->mimeData());
        // Taken even when refused, so that the moves and the leave still arrive; the move that
        // follows every enter decides whether the point may take the drop.
        enter->setDropAction(effect);
        enter->accept();
        return true;
    }
    case QEvent::DragMove: {
        auto* move = static_cast<QDragMoveEvent*>(event);
        const Qt::DropAction effect = OnDragOver(move->position().toPoint());
        move->setDropAction(effect);
        move->setAccepted(effect != Qt::IgnoreAction);
        return true;
    }
    case QEvent::DragLeave:
        OnDragLeave();
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // The action is the one the host chose on entering; moves do not change it. It is
        // IgnoreAction when no enter came before or the host refused.
        const Qt::DropAction action = m_effect;
        const bool taken = action != Qt::IgnoreAction && OnDrop(*drop->mimeData(), action);
        m_effect = Qt::IgnoreAction;
        m_accept = QRegion();
        // The source learns this action as the result of its drag, so a drop that failed must not
        // be reported as a move.
        drop->setDropAction(taken ? action : Qt::IgnoreAction);
        drop->setAccepted(taken);
        return true;
    }
    default:
        return false;
    }
}

// Decides the route of the data, for the enter and for the drop alike: the host's preferred format
// wins over URLs, and URLs over a descriptor. nullopt means that the host gets the data itself.
// URLs that are not local files are left out, so the list can be empty.
std::optional<DropNames> C_DropTarget::namesOf(const QMimeData& data) const
{
    if (const QString preferred = m_host->preferredDataFormat(); !preferred.isEmpty() && data.hasFormat(preferred))
        return std::nullopt;
    if (data.hasUrls()) {
        DropNames names{{}, DropNames::Format::ShellFiles};
        for (const QUrl& url : data.urls())
            if (url.isLocalFile())
                names.names << url.toLocalFile();
        return names;
    }
    if (const auto items = namedcontents::readDescriptor(data)) {
        DropNames names{{}, DropNames::Format::VirtualNames};
        for (const namedcontents::Item& item : *items)
            names.names << item.name;
        return names;
    }
    return std::nullopt;
}

Qt::DropAction C_DropTarget::OnDragEnter(const QMimeData& data)
{
    // The last drag's region is cleared before the host fills it through the reference. A host
    // that leaves it empty has the drop refused at every point.
    m_accept = QRegion();
    m_effect = Qt::IgnoreAction;
    if (const auto names = namesOf(data))
        m_effect = m_host->dropFilesEnter(*names, m_accept);
    else
        m_effect = m_host->dropDataEnter(data, m_accept);
    return m_effect;
}

Qt::DropAction C_DropTarget::OnDragOver(QPoint point)
{
    // m_effect itself is kept, so a pointer that leaves the region and returns gets the host's
    // action back. The host hears of refused points too.
    const Qt::DropAction effect = m_accept.contains(point) ? m_effect : Qt::IgnoreAction;
    m_host->dragOver(effect, point);
    return effect;
}

void C_DropTarget::OnDragLeave()
{
    m_effect = Qt::IgnoreAction;
    m_accept = QRegion();
    m_host->dragLeave();
}

bool C_DropTarget::OnDrop(const QMimeData& data, Qt::DropAction action)
{
    const auto names = namesOf(data);
    if (!names)
        return m_host->dropData(data, action);
    if (names->format == DropNames::Format::ShellFiles)
        return m_host->dropFiles(*names, action);
    return DropVirtualFiles(data, action);
}

bool C_DropTarget::DropVirtualFiles(const QMimeData& data, Qt::DropAction action)
{
    const QString folder = m_host->dropFolder();
    const auto items = namedcontents::readDescriptor(data);
    if (folder.isEmpty() || !items)
        return false;
    DropNames offered{{}, DropNames::Format::VirtualNames};
    for (const namedcontents::Item& item : *items)
        offered.names << item.name;
    // The user chooses before the folder is made, so a cancelled choice leaves no empty folder
    // behind.
    const QStringList chosen = m_host->chooseFiles(offered);
    if (chosen.isEmpty())
        return false;
    const QString dropFolder = makeDropFolder(folder);
    DropNames written{{}, DropNames::Format::VirtualFilesWritten};
    for (const QString& name : chosen) {
        // The name leads back to the position in the descriptor, which selects both the item and
        // its contents format.
        const qsizetype index = indexOfName(offered.names, name);
        // Each chosen name keeps its place in the list. One that was not offered or could not be
        // written leaves an empty string, which the host has to expect in dropFiles.
        written.names << (index < 0 ? QString() : writeItem(data, (*items)[std::size_t(index)], int(index), dropFolder));
    }
    return m_host->dropFiles(written, action);
}
