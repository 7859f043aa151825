// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engines/ConverterEngine.h"
#include "platform/engines/EngineFactory.h"
#include "platform/engines/MediaEngine.h"

#include <gtest/gtest.h>

using namespace engines;

namespace {

// Checks the class factory from the caller's side. A table pairs each class id with the interfaces
// its instances must offer and, through the false entries, those they must refuse; the first test
// creates every listed class and tries every cast. The other tests cover an id nobody registered,
// an interface pointer that outlives the pointer it was cast from, and the parsing of Guid text.
// Each test makes its own objects, so their order does not matter.
struct ClassCase {
    const char* name;
    Guid clsid;
    bool newer;
    bool older;
    bool extensionList;
    bool converter;
};

const ClassCase kClasses[] = {
    {"sound and video", CLSID_SoundVideoEngine, true, false, false, false},
    {"picture", CLSID_PictureEngine, true, false, true, false},
    {"presentation", CLSID_PresentationPlayer, true, false, true, false},
    {"midi", CLSID_MidiEngine, false, true, true, false},
    {"converter", CLSID_ConverterEngine, false, false, false, true},
};

} // namespace

TEST(EngineFactory, EveryClassOffersItsInterfaces)
{
    for (const ClassCase& c : kClasses) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<IUnknown> object;
        ASSERT_EQ(createInstance(c.clsid, object), S_OK);
        ASSERT_TRUE(object);
        EXPECT_EQ(interfaceCast<IMediaEngine>(object) != nullptr, c.newer);
        EXPECT_EQ(interfaceCast<IMediaEngineV1>(object) != nullptr, c.older);
        EXPECT_EQ(interfaceCast<IExtensionList>(object) != nullptr, c.extensionList);
        EXPECT_EQ(interfaceCast<IConverterEngine>(object) != nullptr, c.converter);
        EXPECT_TRUE(interfaceCast<IUnknown>(object));
    }
}

TEST(EngineFactory, UnknownClassIsNotRegistered)
{
    std::shared_ptr<IUnknown> object;
    // Puts a live engine into `object` first, so the last check shows that a failed creation
    // clears the caller's pointer rather than leaving the old instance there.
    createInstance(CLSID_MidiEngine, object);
    EXPECT_EQ(createInstance(Guid::fromString("{00000000-1111-2222-3333-444444444444}"), object), REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(object);
}

TEST(EngineFactory, InterfacesShareTheObjectsLifetime)
{
    std::shared_ptr<IUnknown> object;
    ASSERT_EQ(createInstance(CLSID_PictureEngine, object), S_OK);
    std::shared_ptr<IExtensionList> lists = interfaceCast<IExtensionList>(object);
    // From here on `lists` alone must keep the engine alive.
    object.reset();
    QString images;
    ASSERT_EQ(lists->GetExtensions(2, images), S_OK) << "the interface outlived its object";
    EXPECT_TRUE(images.contains(QLatin1String("*.jpg;")));
}

TEST(EngineFactory, GuidParsesAnyCase)
{
    EXPECT_EQ(Guid::fromString("{8DF7D168-2DD8-4C33-B9A9-33F885CE0F76}"), CLSID_SoundVideoEngine);
    // Lower case again, but the last digit is 7 instead of 6, so a comparison that skipped the
    // tail would be caught.
    EXPECT_FALSE(Guid::fromString("{8df7d168-2dd8-4c33-b9a9-33f885ce0f77}") == CLSID_SoundVideoEngine);
}
