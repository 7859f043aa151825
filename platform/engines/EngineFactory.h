// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Creation of the engines by class identifier, in place of an in-process COM server registry.

#include "platform/engines/Com.h"

#include <memory>

namespace engines {

// Sound and video: information on libavformat, playback on Qt Multimedia (newer interface).
inline constexpr Guid CLSID_SoundVideoEngine = Guid::fromString("{8df7d168-2dd8-4c33-b9a9-33f885ce0f76}");
// Pictures through QImage (newer interface and extension lists).
inline constexpr Guid CLSID_PictureEngine = Guid::fromString("{f9d48630-fb94-4c8e-8fd3-d09dc882c094}");
// Presentation player (newer interface); see PresentationPlayer.h for what it plays.
inline constexpr Guid CLSID_PresentationPlayer = Guid::fromString("{c73c247d-aad6-48ff-83eb-8fa3a13e8ca5}");
// MIDI and sounds used unchanged (older interface and extension lists).
inline constexpr Guid CLSID_MidiEngine = Guid::fromString("{e985d19b-969f-4c91-ad8f-b204657b7fb0}");
// Conversion to 3GP and AMR on FFmpeg.
inline constexpr Guid CLSID_ConverterEngine = Guid::fromString("{2d35007d-57ca-4ac2-b8aa-2f54751dd19e}");
// Phone models and their message limits (see PhoneModelDatabase.h).
inline constexpr Guid CLSID_PhoneModelDatabase = Guid::fromString("{9046a0f4-d1c9-438f-ac10-4c1b550368b3}");

// Creates a new object of class `clsid`. S_OK with `object` set, or REGDB_E_CLASSNOTREG for an
// unknown class (then `object` is null). Call on the UI thread (the players are Qt objects).
HRESULT createInstance(const Guid& clsid, std::shared_ptr<IUnknown>& object);

} // namespace engines
