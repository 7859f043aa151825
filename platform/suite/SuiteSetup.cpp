// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/suite/SuiteSetup.h"

#include "platform/registry/Registry.h"
#include "platform/suite/InfoReader.h"

namespace {

bool writeMachineString(const QString& path, const char* name, const QString& text)
{
    RegKey key;
    return RegKey::create(RegHive::LocalMachine, path, key) == RegResult::Success &&
           key.setValue(QLatin1String(name), RegValue::string(text)) == RegResult::Success;
}

} // namespace

bool writeSuiteInstallation(const SuiteInstallation& s)
{
    using namespace suiteinfo;
    if (!isSafeName(s.manufacturer) || !isSafeName(s.language) || !isSafeName(s.resource))
        return false;
    const QString suite = suiteKey(s.manufacturer);
    bool ok = writeMachineString(QLatin1String(kInstallationKey), kManufacturerValue, s.manufacturer) &&
              writeMachineString(suite, kCurrentLanguage, s.language) &&
              writeMachineString(suite, kCurrentResource, s.resource);
    if (ok && !s.helpPath.isEmpty())
        ok = writeMachineString(manufacturerKey(s.manufacturer), kCommonHelpPath, s.helpPath);
    return ok;
}
