// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>

// Files the document puts into a folder it shares with other files: the temporary folder, or the
// folder beside a saved presentation. A file is always created new, so nothing that is there
// already, nor a link planted under the chosen name, is ever written through or replaced.

// A written file's name in its folder, or the errno of the failure.
struct NewFile {
    QString name;
    int error = 0;

    bool ok() const { return error == 0; }
};

// Writes `data` under the first free name of base.ext, base0.ext, base1.ext ... in `folder`
// (`extension` may be empty, and comes with or without its dot).
NewFile writeNewFile(const QString& folder, const QString& base, const QString& extension,
                     QByteArrayView data);
// As writeNewFile with the base and extension of `name`.
NewFile writeNewFileNamed(const QString& folder, const QString& name, QByteArrayView data);

// Whether `src` can name a file inside a folder: a plain file name, no path, not "." or "..".
bool isBareFileName(const QString& src);

// Whether `path` lies inside `folder` once links are followed.
bool liesInside(const QString& path, const QString& folder);
