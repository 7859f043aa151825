// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/media/FileErrorCause.h"

#include <QFileDevice>
#include <QFileInfo>

FileErrorCause fileErrorCause(const QFileDevice& file, bool writing)
{
    switch (file.error()) {
    case QFileDevice::NoError:
        return FileErrorCause::None;
    case QFileDevice::PermissionsError:
        return FileErrorCause::AccessDenied;
    case QFileDevice::OpenError: {
        // Qt folds every failed open into one code; tell the usual cases apart by looking.
        const QFileInfo info(file.fileName());
        if (!QFileInfo::exists(info.absolutePath()))
            return FileErrorCause::BadPath;
        if (info.exists() || (writing && !QFileInfo(info.absolutePath()).isWritable()))
            return FileErrorCause::AccessDenied;
        return FileErrorCause::FileNotFound;
    }
    case QFileDevice::ResourceError:
        // Qt reports a full disk on writing as a resource error.
        return FileErrorCause::DiskFull;
    case QFileDevice::ReadError:
    case QFileDevice::WriteError:
    case QFileDevice::FatalError:
        return FileErrorCause::HardIO;
    case QFileDevice::PositionError:
        return FileErrorCause::BadSeek;
    default:
        return FileErrorCause::Generic;
    }
}
