// SPDX-License-Identifier: GPL-3.0-or-later
// The update information file of the web update.
#include "installer/config/UpdateInfo.h"

#include "installer/config/Configuration.h"
#include "installer/config/TextReader.h"

#include <algorithm>

namespace {

// Reads the key=value lines of an update information file and decides whether they name a usable
// download. ParseUpdateInfo first collects the values, then applies the language's own server and
// file name. IsPlainFileName checks the finished name last, so the language code and extension are
// covered too.
constexpr qsizetype kMaxNameBytes = 255; // NAME_MAX

} // namespace

bool IsPlainFileName(const QString& name)
{
    // The limit counts UTF-8 bytes, not characters: 128 two-byte letters make 256 bytes and are
    // refused.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.toUtf8().size() > kMaxNameBytes)
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control;
    });
}

bool CConfiguration::ParseUpdateInfo(const ByteVector& data, const QString& languageCode, UpdateInfo& out)
{
    out = UpdateInfo();
    const QString languageServerKey = QStringLiteral("SERVER_") + languageCode.toUpper();
    QString languageServer;
    CTextReader reader(data);
    QString line;
    while (reader.ReadLine(line)) {
        if (line.startsWith(QLatin1String("//")))
            continue;
        // The first equals sign splits the line, so a value may contain more of them: "SERVER=a=b"
        // gives "a=b".
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = line.left(equals).toUpper();
        const QString value = line.mid(equals + 1);
        if (key == QLatin1String("VERSION"))
            out.version = value;
        else if (key == QLatin1String("FILE"))
            out.fileName = value;
        else if (key == QLatin1String("EXTENSION"))
            out.extension = value;
        else if (key == QLatin1String("SIZE"))
            out.size = value;
        else if (key == QLatin1String("LOCALISED"))
            out.localised = value == QLatin1String("1");
        else if (key == QLatin1String("SERVER"))
            out.server = value;
        else if (!languageCode.isEmpty() && key == languageServerKey)
            languageServer = value;
    }
    // Done after the loop because the keys may come in any order.
    if (out.localised) {
        if (!languageServer.isEmpty())
            out.server = languageServer;
        // Without an extension the name stays without one: the download refuses it then.
        const QString dot = out.extension.isEmpty() || out.extension.startsWith(QLatin1Char('.')) ? QString()
                                                                                                 : QStringLiteral(".");
        // "setup" with code "eng-us" and extension "exe" or ".exe" becomes "setup_eng-us.exe".
        if (!out.fileName.isEmpty())
            out.fileName = out.fileName + QLatin1Char('_') + languageCode + dot + out.extension;
    }
    // On false, `out` still holds the values that were read.
    return !out.server.isEmpty() && IsPlainFileName(out.fileName);
}
