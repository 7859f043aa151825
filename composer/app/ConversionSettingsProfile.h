// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class AppProfile;
struct ConversionSettings;

// The conversion settings in the profile's "Settings" section. Start-up loads them into
// ConversionSettings::Current() and exit saves them back, only when they were loaded. UI thread.

// Reads every stored value, taking the default for one that is missing or out of range (a
// quality outside 1 to 100, a size limit below 1 KB), and derives the picture target from the
// content class current now and the video size from its index.
void LoadConversionSettings(const AppProfile& profile, ConversionSettings& settings);
// Writes the eleven stored values; false when one could not be written.
bool SaveConversionSettings(const AppProfile& profile, const ConversionSettings& settings);
