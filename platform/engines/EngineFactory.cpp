// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engines/EngineFactory.h"

#include "platform/engines/internal/ConverterEngineObject.h"
#include "platform/engines/internal/MediaEngineObject.h"
#include "platform/engines/internal/PhoneModelDatabaseObject.h"
#include "platform/engines/internal/PresentationPlayerObject.h"

#include <array>

namespace engines {

namespace {

using internal::EngineProfile;
using internal::MediaEngineObject;

// Builds engine objects by class identifier. createInstance looks the identifier up in kFactories
// and calls the function beside it. The sound and video, picture and MIDI functions describe their
// engine in an EngineProfile and share makeMediaEngine; the rest create an object of their own
// class. Every function returns a pointer to the object's IUnknown that shares ownership of the
// whole object, so callers can go on with interfaceCast and the object lives as long as one such
// pointer does.
std::shared_ptr<IUnknown> makeMediaEngine(EngineProfile profile)
{
    auto engine = std::make_shared<MediaEngineObject>(std::move(profile));
    return std::shared_ptr<IUnknown>(engine, static_cast<IUnknown*>(static_cast<IMediaEngine*>(engine.get())));
}

// The type numbers are EngineFormatCode values: Avi, Wav, Mpeg, QuickTime, Mp3, Mp4, ThreeGp and
// Amr.
std::shared_ptr<IUnknown> makeSoundVideoEngine()
{
    EngineProfile profile;
    // No extension lists: users build its filter from these types.
    profile.supportedTypes = {1, 2, 3, 5, 6, 11, 12, 13};
    profile.probe = internal::probeAudioVideo;
    profile.player = EngineProfile::Player::Media;
    return makeMediaEngine(std::move(profile));
}

std::shared_ptr<IUnknown> makePictureEngine()
{
    EngineProfile profile;
    profile.offersExtensionList = true;
    // Pictures use list 1, while makeMidiEngine fills list 0. Each pattern ends in a semicolon,
    // the last one too.
    profile.extensionLists[1] = QStringLiteral("*.jpg;*.jpeg;*.gif;*.png;*.bmp;");
    profile.probe = internal::probePicture;
    profile.showsPicture = true;
    profile.player = EngineProfile::Player::Clock; // a still picture: playing ends at once
    return makeMediaEngine(std::move(profile));
}

// Reads messages through the reader its user installs (IPresentationSetup).
std::shared_ptr<IUnknown> makePresentationPlayer()
{
    auto player = std::make_shared<internal::PresentationPlayerObject>();
    return std::shared_ptr<IUnknown>(player, static_cast<IUnknown*>(static_cast<IMediaEngine*>(player.get())));
}

// Only the older interface, as its callers expect. Without a synthesizer here, MIDI "plays" as a
// silent clock over the file's duration, with the same states and notifications.
std::shared_ptr<IUnknown> makeMidiEngine()
{
    EngineProfile profile;
    profile.offersNewer = false;
    profile.offersOlder = true;
    profile.offersExtensionList = true;
    profile.extensionLists[0] = QStringLiteral("*.mid;*.midi;*.rmi;");
    profile.probe = internal::probeMidi;
    profile.player = EngineProfile::Player::Clock;
    return makeMediaEngine(std::move(profile));
}

std::shared_ptr<IUnknown> makeConverterEngine()
{
    auto engine = std::make_shared<internal::ConverterEngineObject>();
    return std::shared_ptr<IUnknown>(engine, static_cast<IUnknown*>(static_cast<IConverterEngine*>(engine.get())));
}

std::shared_ptr<IUnknown> makePhoneModelDatabase()
{
    auto database = std::make_shared<internal::PhoneModelDatabaseObject>();
    return std::shared_ptr<IUnknown>(database, static_cast<IUnknown*>(static_cast<IPhoneModelDatabase*>(database.get())));
}

// A plain function pointer, not a std::function, lets the table be constexpr.
struct FactoryEntry {
    Guid clsid;
    std::shared_ptr<IUnknown> (*create)();
};

// A new engine needs its entry here and a larger array size; one entry too many does not compile.
constexpr std::array<FactoryEntry, 6> kFactories = {{
    {CLSID_SoundVideoEngine, makeSoundVideoEngine},
    {CLSID_PictureEngine, makePictureEngine},
    {CLSID_PresentationPlayer, makePresentationPlayer},
    {CLSID_MidiEngine, makeMidiEngine},
    {CLSID_ConverterEngine, makeConverterEngine},
    {CLSID_PhoneModelDatabase, makePhoneModelDatabase},
}};

} // namespace

// Clears `object` first, so an unknown class leaves it null even when the caller passed in an
// older object. That older reference is dropped before the new object is created.
HRESULT createInstance(const Guid& clsid, std::shared_ptr<IUnknown>& object)
{
    object.reset();
    for (const FactoryEntry& entry : kFactories) {
        if (entry.clsid == clsid) {
            object = entry.create();
            return object ? S_OK : E_FAIL;
        }
    }
    return REGDB_E_CLASSNOTREG;
}

} // namespace engines
