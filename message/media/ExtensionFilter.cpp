// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/media/ExtensionFilter.h"

#include <QFileInfo>
#include <QStringView>

#include <algorithm>

// Matches file extensions against semicolon-separated pattern lists and builds such lists from
// engine format codes; lowerExtension returns the dotted form that listHasExtension requires, so
// its result can be passed straight on.
QString lowerExtension(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

bool listHasExtension(const QString& list, const QString& extension)
{
    // A lone "." or a text without its dot is refused here, so list entries such as "*" or "*."
    // cannot produce a match.
    if (extension.size() < 2 || !extension.startsWith(QLatin1Char('.')))
        return false;
    for (QStringView entry : QStringView(list).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        entry = entry.trimmed();
        if (entry.startsWith(QLatin1Char('*')))
            entry = entry.mid(1);
        if (entry.compare(extension, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void AppendFormatPatterns(std::span<const FormatPatterns> table, const std::vector<std::int32_t>& codes,
                          QString& audioList, QString& videoList)
{
    constexpr std::int32_t kMp3 = 6;
    bool hadMp3 = false;
    for (const std::int32_t code : codes) {
        const auto entry = std::find_if(table.begin(), table.end(), [code](const FormatPatterns& e) { return e.code == code; });
        if (entry == table.end())
            continue;
        // Reached only for codes found in the table, so a 6 that the table lacks still gets the
        // closing "*.mp3;".
        hadMp3 = hadMp3 || code == kMp3;
        videoList += QLatin1String(entry->video);
        audioList += QLatin1String(entry->audio);
    }
    if (!hadMp3)
        audioList += QLatin1String("*.mp3;");
}
