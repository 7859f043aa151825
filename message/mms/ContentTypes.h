// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <span>

// WSP well-known content-type numbers with their MIME names and file extensions, plus the
// composer's own numbers for SMIL and WAV.

inline constexpr std::int32_t kContentTypeUnknown = -1;
inline constexpr std::int32_t kContentTypeTextPlain = 0x03;
inline constexpr std::int32_t kContentTypeImageJpeg = 0x1E;
inline constexpr std::int32_t kContentTypeMultipartRelated = 0x33;
inline constexpr std::int32_t kContentTypeSmil = 0x7D; // 125, "application/smil"
inline constexpr std::int32_t kContentTypeWav = 0x7E; // 126, "audio/x-wav"

inline constexpr char kMimeSmil[] = "application/smil";
inline constexpr char kMimeWav[] = "audio/x-wav";

struct MimeTypeRow {
    const char* mimeName;
    const char* extensions; // separated by spaces (or ", "), lower case
    std::int32_t code;
};

// 73 rows: codes 0x00 to 0x45 in code order (0x26 twice, under both its names), then 0x7E, 0x7D.
std::span<const MimeTypeRow> MimeTypeTable();

// MIME names that have no number here.
std::span<const MimeTypeRow> ExtraMimeTypeTable();

// The code of the first row whose extension list names the extension of `path` (compared
// as a whole name, ignoring case); kContentTypeUnknown when none does.
std::int32_t GetContentTypeCode(const QString& path);

// The MIME name for the extension of `path` from the main table or else the extra table;
// false when neither knows it.
bool GetMimeTypeFromExtension(const QString& path, QByteArray& mime);

// The code of a MIME name, ignoring case; kContentTypeUnknown when the table lacks it.
std::int32_t ContentTypeCodeFromMimeName(QByteArrayView mimeName);
