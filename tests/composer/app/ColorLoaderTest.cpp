// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/app/ColorLoader.h"

#include "platform/resources/ResourceModule.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Builds small colour tables, a little-endian count followed by the colours, wraps them in a
// resource module and checks what CColorLoader makes of them. The count is passed apart from the
// colours so that it can disagree with them: count 3 with two colours gives 12 bytes that promise
// a third.
QByteArray table(std::uint32_t count, std::initializer_list<std::uint32_t> colours)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(count, bytes.data());
    for (std::uint32_t c : colours) {
        char buf[4];
        qToLittleEndian(c, buf);
        bytes.append(buf, 4);
    }
    return bytes;
}

TEST(ColorLoaderTest, TableEdgeCases)
{
    const struct {
        const char* name;
        QByteArray data;
        bool loads;
        std::size_t count;
    } cases[] = {
        {"two colours", table(2, {0x112233, 0x445566}), true, 2},
        {"extra bytes after the colours", table(1, {0x112233, 0x445566}), true, 1},
        {"count zero", table(0, {0x112233}), false, 0},
        {"count beyond the data", table(3, {0x112233, 0x445566}), false, 0},
        {"huge count", table(0xFFFFFFFF, {0x112233}), false, 0},
        {"shorter than a count", QByteArray(3, '\1'), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResourceModuleWriter writer;
        writer.add(restype::kColorTable, 999, c.data);
        const auto module = ResourceModule::fromData(writer.serialize());
        CColorLoader colours;
        EXPECT_EQ(colours.Load(&*module, 999, restype::kColorTable), c.loads);
        EXPECT_EQ(colours.count(), c.count);
        EXPECT_EQ(colours.GetColor(-1), CColorLoader::kNoColor);
        // The expected count is also the first index past the end. For tables that must not load
        // it is 0, so this asks that even colour 0 is absent after a failed load.
        EXPECT_EQ(colours.GetColor(int(c.count)), CColorLoader::kNoColor);
        if (c.loads) {
            EXPECT_EQ(colours.GetColor(0), 0x112233u);
        }
    }
    CColorLoader colours;
    EXPECT_FALSE(colours.Load(nullptr, 999, restype::kColorTable));
}

} // namespace
