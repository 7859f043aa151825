// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Kinds of folder that the suite's file dialog tells apart.
enum FolderType : int {
    kFolderOrdinary = 0,
    kFolderPhone = 4, // inside a phone (see platform/phones)
};

// The kind of folder that `path` lies in.
int CFD_GetFolderType(const QString& path);
