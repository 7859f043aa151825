// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/payload/LooseCopy.h"

#include "installer/payload/internal/ItemName.h"
#include "installer/payload/internal/TargetTree.h"

namespace payload {

bool copyBelow(const QString& sourceFile, const QString& targetFolder, const QString& relative)
{
    // The target folder itself is made as any folder is, and may be a link.
    return isSafeRelativeName(relative) && !makeFolders(targetFolder)
        && !makeFoldersBelow(targetFolder, folderOf(relative))
        && !copyFile(sourceFile, joinRelative(targetFolder, relative), true);
}

} // namespace payload
