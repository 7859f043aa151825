// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class CConfiguration;
class CMsiEngine;
class CResourceManager;

// The installer's single engine objects, reached process-wide. The controller creates and owns
// them and publishes them here at its construction; each pointer may be null, and every user
// checks it (a window without resources draws and loads nothing). UI thread for setting.
CResourceManager* GetResources();
void SetResources(CResourceManager* resources);
CConfiguration* GetConfiguration();
void SetConfiguration(CConfiguration* configuration);
CMsiEngine* GetMsiEngine();
void SetMsiEngine(CMsiEngine* engine);
