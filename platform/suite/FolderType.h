// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// What kind of folder a path lies in, as the file dialog tells them apart.
enum FolderType : int {
    kFolderNone = 0,     // nothing is there
    kFolderFileSystem = 1,
    kFolderPhone = 4,    // a message folder of a connected phone
};

// The type of the folder `path` names, or of the folder that holds the file `path` names. Judged
// on canonical paths: ".." and symbolic links count for where they lead, never for how they
// are spelt.
int CFD_GetFolderType(const QString& path);

// The message folders of every connected phone, canonical, sorted.
QStringList phoneMessageFolders();
