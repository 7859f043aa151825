// SPDX-License-Identifier: GPL-3.0-or-later
// The update information file that the web update fetches from its server. Whatever the file
// says, an accepted answer must name a server and a file that stays in the download folder.
#include "fuzz/FuzzSupport.h"
#include "installer/config/Configuration.h"
#include "installer/config/UpdateInfo.h"

#include <QDir>
#include <QFileInfo>

namespace {

void parseAs(const ByteVector& file, const QString& languageCode)
{
    UpdateInfo info;
    if (!CConfiguration::ParseUpdateInfo(file, languageCode, info))
        return;
    fuzzsupport::require(!info.server.isEmpty(), "an update without a server was accepted");
    fuzzsupport::require(IsPlainFileName(info.fileName), "an update file name with a folder was accepted");
    // The download opens the name joined to its folder (UpdateTransfer.cpp).
    const QString folder = QStringLiteral("/download");
    const QString joined = QDir::cleanPath(folder + QLatin1Char('/') + info.fileName);
    fuzzsupport::require(joined != folder && QFileInfo(joined).path() == folder,
                         "the update file name leaves the download folder");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ByteVector file(data, data + size);
    // A localised update joins the language code into the name; no code skips that.
    parseAs(file, QStringLiteral("ger"));
    parseAs(file, QString());
    return 0;
}
