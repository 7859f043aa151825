// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/smil/SmilFileResult.h"

#include <QByteArray>
#include <QString>

class CSmilDocument;
class CSmilLayout;

// Reads and writes the SMIL 2.0 file of a presentation. The owner's body receives the elements
// read and supplies the elements written. One object serves one load or one save; UI thread.
//
// Files are parsed without network access, without loading external DTDs and without expanding
// entities other than the predefined ones; references to a file's own entities are left out.
class CSmilXmlFile {
public:
    explicit CSmilXmlFile(CSmilDocument& owner);

    // Reads `path`: the root-layout's attributes go to the root-layout of `layout`, each region
    // becomes a new region of `layout`, and the elements of the body are appended to the
    // owner's body. The caller empties the document first (Reset), creates `layout` with
    // AddLayout and, on Ok, makes it current, which binds every element to its region. After a
    // failure the caller discards the document: regions read before it may remain.
    SmilFileResult Load(CSmilLayout* layout, const QString& path);

    // Writes `layout` and the owner's whole body to `path`, one TAB-indented tag per line.
    // The text goes to a temporary file beside `path` that replaces it only when complete, so a
    // failure leaves the old file as it was.
    SmilFileResult Save(const CSmilLayout* layout, const QString& path);
    // The text that Save writes, without writing it.
    SmilFileResult Write(const CSmilLayout* layout, QByteArray& text);

private:
    CSmilDocument& m_owner;
};
