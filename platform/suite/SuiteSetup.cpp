// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/suite/SuiteSetup.h"

#include "platform/suite/InfoReader.h"
#include "platform/suite/RegistryAccess.h"

bool writeSuiteInstallation(RegistryAccess& registry, const SuiteInstallation& s)
{
    using namespace suiteinfo;
    if (!isSafeName(s.manufacturer) || !isSafeName(s.language) || !isSafeName(s.resource))
        return false;
    const QString suite = suiteKey(s.manufacturer);
    bool ok = registry.writeString(Hive::LocalMachine, QLatin1String(kInstallationKey),
                                   QLatin1String(kManufacturerValue), s.manufacturer) &&
              registry.writeString(Hive::LocalMachine, suite, QLatin1String(kCurrentLanguage), s.language) &&
              registry.writeString(Hive::LocalMachine, suite, QLatin1String(kCurrentResource), s.resource);
    if (ok && !s.helpPath.isEmpty())
        ok = registry.writeString(Hive::LocalMachine, manufacturerKey(s.manufacturer),
                                  QLatin1String(kCommonHelpPath), s.helpPath);
    return ok;
}
