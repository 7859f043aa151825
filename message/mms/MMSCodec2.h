// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/mms/MMSHeader.h"
#include "message/mms/MultipartContainer.h"

#include <QString>

#include <memory>

// Results of reading and writing .mms files. A positive result is the system error (errno) of
// a failed write to the target.
enum class CodecResult : int {
    Success = 0,
    NoPath = -1,
    EmptyFile = -2,
    ReadFailed = -3,
    CreateFailed = -3, // write: the target could not be created
    OpenFailed = -4,
    ReadOnlyTarget = -6,
    BadPart = -11, // a part's lengths reach past the data, or it has no headers or no data
    PartNotStored = -12, // read: a part's data could not be kept; write: not every part was written
    BadHeader = -20, // no Message-Type first, or the data ends before the Content-Type field
    HeaderNotWritten = -21,
};

// Reads and writes one MMS message in its binary encapsulation: the header fields, ending with
// Content-Type, and a WSP multipart body. Use one codec per file.
class CMMSCodec2 {
public:
    CMMSCodec2();
    ~CMMSCodec2();
    CMMSCodec2(const CMMSCodec2&) = delete;
    CMMSCodec2& operator=(const CMMSCodec2&) = delete;

    // The owned header, created again after DetachHeader.
    CMMSHeader& GetHeader();
    CMultipartContainer& GetContainer();
    // Hands the header to the caller; the codec holds none until the next GetHeader or read.
    std::unique_ptr<CMMSHeader> DetachHeader();

    // Decodes the whole file into the owned header and container (emptied first). A failed read
    // leaves what was decoded before the fault.
    CodecResult ReadFile(const QString& path);
    // Decodes a file's bytes the same way.
    CodecResult ReadData(QByteArrayView data);

    // Writes `header` and the parts of `container` to `path`. The target is replaced only when
    // the whole file has been written; an existing file stays as it was on any failure.
    // The caller sets Message-Type, MMS-Version, Transaction-ID and the Start parameter and
    // puts the SMIL part first.
    CodecResult WriteFile(const QString& path, const CMMSHeader& header, const CMultipartContainer& container);

private:
    std::unique_ptr<CMMSHeader> m_header;
    std::unique_ptr<CMultipartContainer> m_container;
};
