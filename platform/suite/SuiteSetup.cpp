// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/suite/SuiteSetup.h"

#include "platform/registry/Registry.h"
#include "platform/suite/InfoReader.h"

namespace {

// Writes and removes the machine-hive values that describe an installed suite. The manufacturer
// name in the installation record leads to the rest, since the paths of the suite's and the
// manufacturer's keys are built from it. Removal therefore reads that name first and deletes it
// last, and both directions check names with isSafeName before using them in a path. Values are
// handled one at a time without rollback, so a failure can leave some of them in place.
bool writeMachineString(const QString& path, const char* name, const QString& text)
{
    RegKey key;
    return RegKey::create(RegHive::LocalMachine, path, key) == RegResult::Success &&
           key.setValue(QLatin1String(name), RegValue::string(text)) == RegResult::Success;
}

// Deletes `path` and then each parent up to (not including) "SOFTWARE" while it holds nothing.
void deleteEmptyKeys(QString path)
{
    while (path.contains(u'\\')) {
        RegKey key;
        QStringList names;
        QStringList values;
        if (RegKey::open(RegHive::LocalMachine, path, key) != RegResult::Success)
            return;
        // A key that cannot be listed counts as not empty, so the climb stops rather than deleting
        // it.
        if (key.subKeyNames(names) != RegResult::Success || !names.isEmpty()
            || key.valueNames(values) != RegResult::Success || !values.isEmpty())
            return;
        const qsizetype slash = path.lastIndexOf(u'\\');
        RegKey parent;
        if (RegKey::open(RegHive::LocalMachine, path.left(slash), parent) != RegResult::Success
            || parent.deleteSubKey(path.mid(slash + 1)) != RegResult::Success)
            return;
        path = path.left(slash);
    }
}

bool deleteValue(const QString& path, const char* name)
{
    RegKey key;
    const RegResult opened = RegKey::open(RegHive::LocalMachine, path, key);
    // A missing key counts as success, as does a missing value below, so removal can be repeated.
    if (opened == RegResult::FileNotFound)
        return true;
    const RegResult deleted = opened == RegResult::Success ? key.deleteValue(QLatin1String(name)) : opened;
    deleteEmptyKeys(path);
    return deleted == RegResult::Success || deleted == RegResult::FileNotFound;
}

} // namespace

bool removeSuiteInstallation()
{
    using namespace suiteinfo;
    const std::optional<QString> manufacturer =
        readString(RegHive::LocalMachine, QLatin1String(kInstallationKey), QLatin1String(kManufacturerValue));
    bool ok = true;
    if (manufacturer && isSafeName(*manufacturer)) {
        const QString suite = suiteKey(*manufacturer);
        // The chain stops at the first failure and leaves the later values untouched.
        ok = deleteValue(suite, kCurrentLanguage) && deleteValue(suite, kCurrentResource)
            && deleteValue(manufacturerKey(*manufacturer), kCommonHelpPath);
    }
    // The call stands before `ok`, so the record is deleted even when a step above failed.
    return deleteValue(QLatin1String(kInstallationKey), kManufacturerValue) && ok;
}

bool writeSuiteInstallation(const SuiteInstallation& s)
{
    using namespace suiteinfo;
    if (!isSafeName(s.manufacturer) || !isSafeName(s.language) || !isSafeName(s.resource))
        return false;
    const QString suite = suiteKey(s.manufacturer);
    bool ok = writeMachineString(QLatin1String(kInstallationKey), kManufacturerValue, s.manufacturer) &&
              writeMachineString(suite, kCurrentLanguage, s.language) &&
              writeMachineString(suite, kCurrentResource, s.resource);
    // An empty help path leaves a value that is already there as it is.
    if (ok && !s.helpPath.isEmpty())
        ok = writeMachineString(manufacturerKey(s.manufacturer), kCommonHelpPath, s.helpPath);
    return ok;
}
