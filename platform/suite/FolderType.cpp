// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/suite/FolderType.h"

#include "platform/phones/PhoneFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// A phone's message folders are named "<kind>-<folder id>".
bool isMessageFolderName(const QString& name)
{
    // Both sides of the hyphen need at least one digit: "1-204" matches, "1-" and "a-2" do not.
    static const QRegularExpression pattern(QStringLiteral("^[0-9]+-[0-9]+$"));
    return pattern.match(name).hasMatch();
}

bool isPhone(const QDir& folder)
{
    // A directory called "model" does not make its parent a phone; only a file does.
    return QFileInfo(folder.filePath(QStringLiteral("model"))).isFile();
}

} // namespace

int CFD_GetFolderType(const QString& path)
{
    const QFileInfo info(path);
    // Empty when nothing exists at the path, which also covers a dangling link.
    const QString canonical = info.canonicalFilePath();
    if (path.isEmpty() || canonical.isEmpty())
        return kFolderNone;
    const QString folder = info.isDir() ? canonical : QFileInfo(canonical).absolutePath();
    const QString root = QFileInfo(phonefolders::rootFolder()).canonicalFilePath();
    if (root.isEmpty())
        return kFolderFileSystem;
    const QFileInfo folderInfo(folder);
    QDir phone = folderInfo.dir();
    // The folder must lie exactly two levels below the root. With root /r, /r/dev/1-2 gives the
    // phone /r/dev and the parent /r, a match; /r/dev/1-2/sub gives the parent /r/dev and counts
    // as file system.
    const QString phoneParent = QFileInfo(phone.absolutePath()).absolutePath();
    if (phoneParent == root && isMessageFolderName(folderInfo.fileName()) && isPhone(phone))
        return kFolderPhone;
    return kFolderFileSystem;
}

QStringList phoneMessageFolders()
{
    const QString root = QFileInfo(phonefolders::rootFolder()).canonicalFilePath();
    QStringList folders;
    if (root.isEmpty())
        return folders;
    const QDir phones(root);
    // Sorted by device first, then by folder name within each device, so one phone's folders stay
    // together.
    for (const QString& device : phones.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir phone(phones.filePath(device));
        if (!isPhone(phone))
            continue;
        for (const QString& name : phone.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            const QString folder = phone.filePath(name);
            // A planted link that leads elsewhere is no message folder of this phone.
            if (isMessageFolderName(name) && CFD_GetFolderType(folder) == kFolderPhone)
                folders << QFileInfo(folder).canonicalFilePath();
        }
    }
    return folders;
}
