// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/mms/MMSCodec2.h"

#include "message/mms/internal/HeaderBlock.h"
#include "message/mms/internal/MultipartBody.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>


CMMSCodec2::CMMSCodec2() = default;
CMMSCodec2::~CMMSCodec2() = default;

CMMSHeader& CMMSCodec2::GetHeader()
{
    if (!m_header)
        m_header = std::make_unique<CMMSHeader>();
    return *m_header;
}

CMultipartContainer& CMMSCodec2::GetContainer()
{
    if (!m_container)
        m_container = std::make_unique<CMultipartContainer>();
    return *m_container;
}

std::unique_ptr<CMMSHeader> CMMSCodec2::DetachHeader()
{
    return std::move(m_header);
}

CodecResult CMMSCodec2::ReadFile(const QString& path)
{
    if (path.isEmpty())
        return CodecResult::NoPath;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return CodecResult::OpenFailed;
    if (file.size() == 0)
        return CodecResult::EmptyFile;
    const QByteArray data = file.readAll();
    if (data.size() != file.size())
        return CodecResult::ReadFailed;
    return ReadData(data);
}

CodecResult CMMSCodec2::ReadData(QByteArrayView data)
{
    GetContainer().RemoveAll();
    const ByteView bytes = asBytes(data);
    const mms::internal::HeaderBlockResult headers = mms::internal::decodeHeaders(bytes, GetHeader());
    if (headers.result != CodecResult::Success)
        return headers.result;
    return mms::internal::decodeMultipart(bytes.subspan(headers.bodyOffset), GetContainer());
}

namespace {

bool isReadOnly(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !(info.permissions() & QFileDevice::WriteOwner);
}

} // namespace

CodecResult CMMSCodec2::WriteFile(const QString& path, const CMMSHeader& header, const CMultipartContainer& container)
{
    if (path.isEmpty())
        return CodecResult::NoPath;
    if (isReadOnly(path))
        return CodecResult::ReadOnlyTarget;
    const std::optional<QByteArray> headerBytes = mms::internal::encodeHeaders(header);
    if (!headerBytes)
        return CodecResult::HeaderNotWritten;

    // The new file replaces the target only once it is complete; until then the user's old
    // file stays. Dropping the QSaveFile without commit removes the temporary file.
    QSaveFile file(path);
    // Unbuffered: a write cut short by a full disk or a file-size limit shows in its count here;
    // a buffered one would be flushed by commit, which takes a short write for success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return CodecResult::CreateFailed;
    if (!mms::internal::writeAll(file, *headerBytes))
        return mms::internal::lastWriteError();
    const CodecResult body = mms::internal::writeMultipart(container, file);
    if (body != CodecResult::Success)
        return body;
    errno = 0;
    if (!file.commit())
        return mms::internal::lastWriteError();
    return CodecResult::Success;
}
