// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/trust/Signing.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The step from a downloaded update to its start.

// The installer's own options (its arguments from the first one that begins with "/") and then
// /DISABLE="WEBUPDATE", so that the new installer does not look for an update again.
QStringList UpdateRestartArguments(const QStringList& ownArguments);

// Verifies the downloaded installer with `trustedKeyPem` and, when it passes, makes it
// executable for its owner. The file must be a regular file, not a link, in a folder that only
// this process's user can write (the download's own mkdtemp folder), so that nobody can put
// another file in its place between the check and the start.
trust::TrustResult PrepareVerifiedUpdate(const QString& path, const QByteArray& trustedKeyPem);

// Removes the downloaded file and the download's own folder when that is left empty.
void DiscardDownloadedUpdate(const QString& path);
