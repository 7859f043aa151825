// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/mms/ContentTypes.h"

#include <QStringList>

#include <array>

namespace {

// Lookups take the first matching row, so order matters if a name or extension is repeated. Rows
// with an empty extension list can be found by MIME name only. Keep extensions in lower case,
// because they are compared with a lower-cased one. The array size must follow the number of rows:
// too many won't compile, while too few leave trailing rows with null names.
constexpr std::array<MimeTypeRow, 73> kMimeTypes{{
    {"*/*", "", 0x00},
    {"text/*", "", 0x01},
    {"text/html", "html htm", 0x02},
    {"text/plain", "asc txt", 0x03},
    {"text/x-hdml", "", 0x04},
    {"text/x-ttml", "", 0x05},
    {"text/x-vCalendar", "", 0x06},
    {"text/x-vCard", "", 0x07},
    {"text/x-wap.wml", "", 0x08},
    {"text/x-wap.wmlscript", "", 0x09},
    {"text/x-wap.wta-event", "", 0x0A},
    {"multipart/*", "", 0x0B},
    {"multipart/mixed", "", 0x0C},
    {"multipart/form-data", "", 0x0D},
    {"multipart/byteranges", "", 0x0E},
    {"multipart/alternative", "", 0x0F},
    {"application/*", "", 0x10},
    {"application/java-vm", "", 0x11},
    {"application/x-www-form-urlencoded", "", 0x12},
    {"application/x-hdmlc", "", 0x13},
    {"application/x-wap.wmlc", "", 0x14},
    {"application/x-wap.wmlscriptc", "", 0x15},
    {"application/x-wap.wta-eventc", "", 0x16},
    {"application/x-wap.uaprof", "", 0x17},
    {"application/x-wap.wtls-ca-certificate", "", 0x18},
    {"application/x-wap.wtls-user-certificate", "", 0x19},
    {"application/x-x509-ca-cert", "", 0x1A},
    {"application/x-x509-user-cert", "", 0x1B},
    {"image/*", "", 0x1C},
    {"image/gif", "gif", 0x1D},
    {"image/jpeg", "jpeg jpg jpe", 0x1E},
    {"image/tiff", "tiff tif", 0x1F},
    {"image/png", "png", 0x20},
    {"image/x-wap.wbmp", "wbmp", 0x21},
    {"x-wap.multipart/*", "", 0x22},
    {"x-wap.multipart/mixed", "", 0x23},
    {"x-wap.multipart/form-data", "", 0x24},
    {"x-wap.multipart/byteranges", "", 0x25},
    {"x-wap.multipart/alternative", "", 0x26},
    {"application/vnd.wap.multipart.alternative", "", 0x26},
    {"application/xml", "", 0x27},
    {"text/xml", "", 0x28},
    {"application/vnd.wap.wbxml", "", 0x29},
    {"application/x-x968-cross-cert", "", 0x2A},
    {"application/x-x968-ca-cert", "", 0x2B},
    {"application/x-x968-user-cert", "", 0x2C},
    {"text/vnd.wap.si", "", 0x2D},
    {"application/vnd.wap.sic", "", 0x2E},
    {"text/vnd.wap.sl", "", 0x2F},
    {"application/vnd.wap.slc", "", 0x30},
    {"text/vnd.wap.co", "", 0x31},
    {"application/vnd.wap.coc", "", 0x32},
    {"application/vnd.wap.multipart.related", "", 0x33},
    {"application/vnd.wap.sia", "", 0x34},
    {"text/vnd.wap.connectivity-xml", "", 0x35},
    {"application/vnd.wap.connectivity-wbxml", "", 0x36},
    {"application/pkcs7-mime", "", 0x37},
    {"application/vnd.wap.hashed-certificate", "", 0x38},
    {"application/vnd.wap.signed-certificate", "", 0x39},
    {"application/vnd.wap.cert-response", "", 0x3A},
    {"application/xhtml+xml", "", 0x3B},
    {"application/wml+xml", "", 0x3C},
    {"text/css", "", 0x3D},
    {"application/vnd.wap.mms-message", "", 0x3E},
    {"application/vnd.wap.rollover-certificate", "", 0x3F},
    {"application/vnd.wap.locc+wbxml", "", 0x40},
    {"application/vnd.wap.loc+xml", "", 0x41},
    {"application/vnd.syncml.dm+wbxml", "", 0x42},
    {"application/vnd.syncml.dm+xml", "", 0x43},
    {"application/vnd.syncml.notification", "", 0x44},
    {"application/vnd.wap.xhtml+xml", "", 0x45},
    {kMimeWav, "wav", kContentTypeWav},
    {kMimeSmil, "smil smi", kContentTypeSmil},
}};

// Only GetMimeTypeFromExtension searches these rows. "clip.3gp" therefore has a MIME name,
// "video/3gpp", but GetContentTypeCode answers kContentTypeUnknown for it.
constexpr std::array<MimeTypeRow, 4> kExtraMimeTypes{{
    {"video/3gpp", "3gp", kContentTypeUnknown},
    {"audio/AMR", "amr", kContentTypeUnknown},
    {"audio/AMR-WB", "awb", kContentTypeUnknown},
    {"application/smil", "smil, smi", kContentTypeUnknown},
}};

// "Photo.JPG" gives "jpg". Text without a dot is taken whole, so callers may pass a bare "jpg" as
// well. A path ending in a dot gives an empty string, which listNames matches to no row.
QString extensionOf(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    return (dot < 0 ? path : path.mid(dot + 1)).toLower();
}

// Compares whole names, so "jp" doesn't match the row "jpeg jpg jpe". `extension` must already be
// in lower case, as extensionOf returns it.
bool listNames(const MimeTypeRow& row, const QString& extension)
{
    if (extension.isEmpty())
        return false;
    // Skipping empty parts means that a row without extensions yields no names and so never
    // matches.
    const QStringList names = QString::fromLatin1(row.extensions).split(u' ', Qt::SkipEmptyParts);
    for (QString name : names) {
        // "smil, smi" splits at the space into "smil," and "smi"; without this cut the first would
        // keep its comma and not match. The loop variable is a copy, so it can be shortened.
        if (name.endsWith(u','))
            name.chop(1);
        if (name == extension)
            return true;
    }
    return false;
}

} // namespace

// The span points at a constant table that lives as long as the program, so callers may keep it.
std::span<const MimeTypeRow> MimeTypeTable()
{
    return kMimeTypes;
}

std::span<const MimeTypeRow> ExtraMimeTypeTable()
{
    return kExtraMimeTypes;
}

// Searches the main table only. "a.jpg" gives 0x1E, and a path whose extension has no row there
// gives -1.
std::int32_t GetContentTypeCode(const QString& path)
{
    const QString extension = extensionOf(path);
    for (const MimeTypeRow& row : kMimeTypes) {
        if (listNames(row, extension))
            return row.code;
    }
    return kContentTypeUnknown;
}

bool GetMimeTypeFromExtension(const QString& path, QByteArray& mime)
{
    const QString extension = extensionOf(path);
    // The main table comes first, so its MIME name wins where both tables list an extension.
    // "voice.amr" isn't in the main one and gets "audio/AMR" from the second.
    for (const auto& table : {MimeTypeTable(), ExtraMimeTypeTable()}) {
        for (const MimeTypeRow& row : table) {
            if (listNames(row, extension)) {
                mime = QByteArray(row.mimeName);
                return true;
            }
        }
    }
    // `mime` hasn't been touched at this point, so the caller's earlier value remains.
    return false;
}

std::int32_t ContentTypeCodeFromMimeName(QByteArrayView mimeName)
{
    for (const MimeTypeRow& row : kMimeTypes) {
        if (mimeName.compare(row.mimeName, Qt::CaseInsensitive) == 0)
            return row.code;
    }
    return kContentTypeUnknown;
}
