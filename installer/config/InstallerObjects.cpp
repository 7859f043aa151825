// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/config/InstallerObjects.h"

namespace {

// Keeps three process-wide pointers that start null; a setter only overwrites its pointer, without
// locking or deleting the old object, so a getter returns a dangling pointer unless the owner
// resets it before destruction.
CResourceManager* g_resources = nullptr;
CConfiguration* g_configuration = nullptr;
CMsiEngine* g_msiEngine = nullptr;

} // namespace

CResourceManager* GetResources()
{
    return g_resources;
}

void SetResources(CResourceManager* resources)
{
    g_resources = resources;
}

CConfiguration* GetConfiguration()
{
    return g_configuration;
}

void SetConfiguration(CConfiguration* configuration)
{
    g_configuration = configuration;
}

CMsiEngine* GetMsiEngine()
{
    return g_msiEngine;
}

void SetMsiEngine(CMsiEngine* engine)
{
    g_msiEngine = engine;
}
