// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/smil/SmilTypes.h"

#include <QString>

#include <cstdint>

class CMultipartFile;

// The file name a body part of an opened message is stored under, before it is made unique.
struct PartFileName {
    QString base;
    QString extension;
};

// The part's own name when it has one. A part without a usable name (none, a folder such as
// "dir/", or "..") is named by its content id, else "Part" with the extension of its content
// type; an unnamed presentation is "Msg.SMIL". A name whose extension tells no content type gets
// the extension of the part's type.
PartFileName partFileName(const CMultipartFile& part, bool isPresentation);

// The kind of element that shows a part of this content type (text, picture, sound, video; Ref
// for anything else).
ElementKind elementKindForPart(std::int32_t contentTypeCode, const QByteArray& mimeType);
