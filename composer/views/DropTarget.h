// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMimeData>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QWidget;

// Files offered by name and contents rather than by path ("virtual files": mail attachments,
// items inside archives). The source offers a descriptor and one contents block per item:
//   kDescriptorFormat  UTF-8 JSON array of {"name": text, "size": bytes} in item order
//   kContentsFormat + ";index=<n>"  the bytes of item n
namespace namedcontents {
inline constexpr char kDescriptorFormat[] = "application/x-zintro-file-descriptor";
inline constexpr char kContentsFormat[] = "application/x-zintro-file-contents";
// No real drop offers more; a larger descriptor is damage.
inline constexpr qsizetype kMaxItems = 4096;

QString contentsFormat(int index);

struct Item {
    QString name;
    qint64 size = 0;
};

// The items of a descriptor; nullopt when it is missing or malformed.
std::optional<std::vector<Item>> readDescriptor(const QMimeData& data);

// Adds one item to the named contents that `data` offers.
void addNamedContents(QMimeData& data, const QString& name, const QByteArray& contents);
} // namespace namedcontents

// The names that a drag offers.
struct DropNames {
    enum class Format { ShellFiles, VirtualNames, VirtualFilesWritten };
    QStringList names;
    Format format = Format::ShellFiles;
};

// A window that accepts drops through C_DropTarget. Each reaction has a default that refuses.
class DropHost {
public:
    virtual ~DropHost() = default;

    // Drag enter with files or named contents: the effect for this drag; a host that accepts
    // adds the area where the drag may be dropped to `accept` (host coordinates).
    virtual Qt::DropAction dropFilesEnter(const DropNames& names, QRegion& accept);
    // Drag enter with any other data.
    virtual Qt::DropAction dropDataEnter(const QMimeData& data, QRegion& accept);
    // Drop of other data; true when taken.
    virtual bool dropData(const QMimeData& data, Qt::DropAction action);
    // Drop of files, or of named contents once written (empty names for those not written).
    virtual bool dropFiles(const DropNames& names, Qt::DropAction action);
    // Every move of the drag: the effect at `point` (IgnoreAction outside the accept area).
    virtual void dragOver(Qt::DropAction effect, QPoint point);
    virtual void dragLeave();
    // The folder under which dropped named contents are written; empty refuses them.
    virtual QString dropFolder();
    // Which of the offered names to write.
    virtual QStringList chooseFiles(const DropNames& names);
    // A format that this host reads in place of the file names that the same data offers
    // (an element dragged with its files); empty for none.
    virtual QString preferredDataFormat() const;

protected:
    DropHost() = default;
    DropHost(const DropHost&) = default;
    DropHost& operator=(const DropHost&) = default;
};

// The first non-empty name whose extension (dot included, any case) is one entry of `extensions`
// (entries with their dot, each followed by ';'); empty when none is. A name without an extension
// matches nothing.
QString FindFileByExtension(const QStringList& names, const QString& extensions);

// Turns Qt's drag and drop on one widget into the calls of a DropHost. Named contents are
// written, each into a fresh folder per drop below the host's folder. UI thread only.
class C_DropTarget : public QObject {
public:
    C_DropTarget();
    ~C_DropTarget() override;

    // The widget starts to accept drops and `host` answers them; both must outlive the
    // registration.
    void Register(QWidget* widget, DropHost* host);
    void Revoke();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<DropNames> namesOf(const QMimeData& data) const;
    Qt::DropAction OnDragEnter(const QMimeData& data);
    Qt::DropAction OnDragOver(QPoint point);
    void OnDragLeave();
    bool OnDrop(const QMimeData& data, Qt::DropAction action);
    bool DropVirtualFiles(const QMimeData& data, Qt::DropAction action);

    QPointer<QWidget> m_widget;
    DropHost* m_host = nullptr;
    Qt::DropAction m_effect = Qt::IgnoreAction;
    QRegion m_accept;
};
