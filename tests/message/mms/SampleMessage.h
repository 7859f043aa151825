// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/mms/MMSHeader.h"
#include "message/mms/MultipartContainer.h"

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace mmstest {

QByteArray bytes(std::initializer_list<unsigned char> list);

// A header as the message document fills it: m-send-req, version 1.2, fixed transaction id.
CMMSHeader sampleHeader();

// SMIL first, then a text, a picture, a sound and a part of a type the table lacks.
void addSampleParts(CMultipartContainer& container);

std::unique_ptr<CMultipartFile> makePart(std::int32_t code, QByteArray name, QByteArray data,
    QByteArray mime = {});

} // namespace mmstest
