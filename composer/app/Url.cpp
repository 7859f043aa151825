// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/app/Url.h"

#include <QDesktopServices>
#include <QUrl>

int CURL::Open(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https"))
        return 0;
    return QDesktopServices::openUrl(url) ? 1 : 0;
}
