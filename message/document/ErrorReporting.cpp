// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/document/ErrorReporting.h"

#include "message/document/UserInterface.h"

#include <QFileDevice>

#include <cerrno>

namespace {

// String ids of the language module.
enum TextId : std::uint32_t {
    // The numbers select texts in the language module, so they can change only together with it.
    kFileGeneric = 61253,
    kDiskFull = 61254,
    kInvalidFile = 61255,
    kSharingViolation = 61256,
    kAccessDenied = 61257,
    kFileNotFound = 61258,
    kBadPath = 61259,
    kConversionCancelled = 61281,
    kNoConverter = 61282,
    kConversionFormat = 61283,
    kConversionWrite = 61284,
    kConversionUnusable = 61285,
    kConversionTooLarge = 61286,
    kConversionMemory = 61287,
    kConversionFailed = 61288,
    kMessageAccessDenied = 61296,
    kNotAMessage = 61360,
    kMessageUnreadable = 61389,
    kMessageUnreadableNamed = 61390,
    kPhoneUnreachable = 62020,
    kNoPhone = 62021,
    kPhoneFull = 62024,
    kPhoneBusy = 62028,
    kPhoneLost = 62029,
    kCheckConnection = 62030,
};

// Connection problems get the exclamation icon; file, conversion and message errors get the stop
// icon.
constexpr unsigned kStopOk = mb::kIconStop | mb::kOk;
constexpr unsigned kExclamationOk = mb::kIconExclamation | mb::kOk;

// A text that comes back empty shows no box at all, rather than a blank one.
void showIfAny(UserInterface& ui, const QString& text)
{
    if (!text.isEmpty())
        ui.messageBox(text, kStopOk);
}

// Picks the second line of the connection error box. Several codes share one text, and 0 means
// that the status has no text of its own, which makes ShowConnectivityError print the number.
std::uint32_t connectivityDetail(std::uint32_t status)
{
    switch (status) {
    case 0x80100000:
    case 0x80100004: // library not initialised
    case 0x80100012:
    case 0x80100013:
    case 0x80100014: return kPhoneUnreachable;
    case 0x80100010: return kCheckConnection;
    case 0x80200000: return kNoPhone;
    case 0x80200005: return kPhoneBusy;
    case 0x80200006: return kPhoneLost;
    case 0x80700506: return kPhoneFull;
    default: return 0;
    }
}

} // namespace

// Puts the name in place of the first "%s" only; a format without one comes back unchanged. For
// "Open %s now" the position is 5, so the result is the first 5 characters, the name, and the rest
// from position 7. The name is inserted literally, so a percent sign in it does no harm.
QString formatWithName(const QString& format, const QString& name)
{
    const qsizetype at = format.indexOf(QLatin1String("%s"));
    if (at < 0)
        return format;
    return format.left(at) + name + format.mid(at + 2);
}

void ShowFileError(UserInterface& ui, FileErrorCause cause, const QString& fileName)
{
    QString text;
    // The texts for a bad path, an invalid file and a full disk are shown without the file name;
    // the others have it filled in.
    switch (cause) {
    case FileErrorCause::FileNotFound: text = formatWithName(ui.text(kFileNotFound), fileName); break;
    case FileErrorCause::BadPath: text = ui.text(kBadPath); break;
    case FileErrorCause::AccessDenied: text = formatWithName(ui.text(kAccessDenied), fileName); break;
    case FileErrorCause::InvalidFile: text = ui.text(kInvalidFile); break;
    case FileErrorCause::SharingViolation:
        text = formatWithName(ui.text(kSharingViolation), fileName);
        break;
    case FileErrorCause::DiskFull: text = ui.text(kDiskFull); break;
    // Also catches a cause without a case of its own, so a box is shown for every cause.
    default: text = formatWithName(ui.text(kFileGeneric), fileName); break;
    }
    ui.messageBox(text, kStopOk);
}

void ShowFileException(UserInterface& ui, const QFileDevice& file, bool writing,
                       const QString& fileName)
{
    ShowFileError(ui, fileErrorCause(file, writing), fileName);
}

void ShowConnectivityError(UserInterface& ui, std::uint32_t status)
{
    const std::uint32_t detail = connectivityDetail(status);
    // The first line is the same for every status; only what follows the line break depends on the
    // code.
    QString text = ui.text(kPhoneUnreachable) + u'\n';
    // Status 0x80200005 adds the busy text. An unlisted one such as 0x80100001 adds the advice to
    // check the connection and then "Error: 0x80100001".
    if (detail)
        text += ui.text(detail);
    else
        text += ui.text(kCheckConnection) + QStringLiteral("\n Error: 0x") +
                QString::number(status, 16);
    ui.messageBox(text, kExclamationOk);
}

void ShowConversionError(UserInterface& ui, int code)
{
    std::uint32_t id = 0;
    switch (code) {
    case 1: id = kNoConverter; break;
    case 2: id = kConversionUnusable; break;
    case 3: id = kConversionFormat; break;
    case 4: id = kConversionWrite; break;
    case 7: id = kConversionTooLarge; break;
    case 8: id = kConversionMemory; break;
    case 9: id = kConversionCancelled; break;
    case 13: id = kConversionFailed; break;
    // Codes without a case, such as 0 or 5, end silently without a box.
    default: return;
    }
    showIfAny(ui, ui.text(id));
}

// A failed write reports the system's errno; every one of them is shown.
QString writeErrorText(UserInterface& ui, int error, const QString& fileName)
{
    // A file that grows too big (EFBIG) is reported like a full disk, and a read-only file system
    // (EROFS) like denied access. Other values get the general text with the file name.
    switch (error) {
    case ENOSPC:
    case EFBIG: return ui.text(kDiskFull);
    case EACCES:
    case EPERM:
    case EROFS: return formatWithName(ui.text(kAccessDenied), fileName);
    default: return formatWithName(ui.text(kFileGeneric), fileName);
    }
}

void ShowMessageError(UserInterface& ui, int code, const QString& fileName)
{
    // The sign separates two kinds of code: a positive one is an errno from writing, so ENOSPC
    // leads to the disk-full text, while the negative ones are matched below. Zero and unlisted
    // negative codes show nothing.
    if (code > 0)
        return showIfAny(ui, writeErrorText(ui, code, fileName));
    switch (code) {
    case -21: return showIfAny(ui, ui.text(kMessageUnreadable));
    case -20:
    case -11:
    case -10:
    case -2:
    case -1: return showIfAny(ui, ui.text(kNotAMessage));
    case -12:
        // Without a file name the plain text is used, since the named one would be left with a
        // gap.
        return showIfAny(ui, fileName.isEmpty()
                                 ? ui.text(kMessageUnreadable)
                                 : formatWithName(ui.text(kMessageUnreadableNamed), fileName));
    // Codes -6 and -3 both report denied access with the file name, but through different texts,
    // so they cannot be merged.
    case -6: return showIfAny(ui, formatWithName(ui.text(kMessageAccessDenied), fileName));
    case -3: return showIfAny(ui, formatWithName(ui.text(kAccessDenied), fileName));
    default: return;
    }
}
