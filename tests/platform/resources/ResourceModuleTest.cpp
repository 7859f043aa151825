// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/resources/DialogTemplate.h"
#include "platform/resources/MenuTemplate.h"
#include "platform/resources/ResourceChain.h"
#include "platform/resources/ResourceModule.h"
#include "platform/resources/compiler/ResourceScript.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <random>

namespace {

// Follows resources from source to use: ResourceScript compiles text into a ResourceModuleWriter,
// serialize() turns the entries into bytes, fromData() checks those bytes and gives a module, and
// the dialog, menu and accelerator decoders read single entries from it. sampleModule() supplies a
// small valid file that the module tests read, shorten or alter. Much of the testing is about
// refusal: bytes that are cut off, have something appended or exceed a limit must give no result
// instead of a partial one.
QByteArray sampleModule()
{
    ResourceModuleWriter writer;
    writer.add(restype::kString, 100, QStringLiteral("Grüße").toUtf8());
    writer.add(restype::kString, 101, "first");
    writer.add(restype::kString, 101, "second"); // replaces
    writer.add(restype::kPng, 100, QByteArray(300, 'p'));
    return writer.serialize();
}

TEST(ResourceModuleTest, RoundTripKeepsTypesApartAndLaterAddsReplace)
{
    const auto module = ResourceModule::fromData(sampleModule());
    ASSERT_TRUE(module);
    EXPECT_EQ(module->string(100), QStringLiteral("Grüße"));
    EXPECT_EQ(module->string(101), QStringLiteral("second"));
    // The text and the picture share id 100, so a lookup needs both type and id. Id 101 exists as
    // text only.
    EXPECT_EQ(module->data(restype::kPng, 100), QByteArray(300, 'p'));
    EXPECT_FALSE(module->contains(restype::kPng, 101));
    EXPECT_TRUE(module->string(102).isEmpty());
}

TEST(ResourceModuleTest, WriterRejectsTypeNamesThatDoNotFit)
{
    ResourceModuleWriter writer;
    EXPECT_FALSE(writer.add("A_TYPE_NAME_TOO_LONG", 1, "x"));
    EXPECT_FALSE(writer.add("", 1, "x"));
    // Sixteen characters fill the type field completely and leave no room for a closing zero, so a
    // reader cannot rely on finding one.
    EXPECT_TRUE(writer.add("EXACTLY16CHARSXX", 1, "x"));
}

TEST(ResourceModuleTest, RejectsDataOutsideTheFile)
{
    QByteArray bytes = sampleModule();
    // First entry's data size field (header 16 + type 16 + id 4 + offset 4).
    qToLittleEndian<std::uint32_t>(0xFFFFFFF0u, bytes.data() + 16 + 16 + 8);
    // The size is chosen to wrap in 32-bit arithmetic: an offset of 0x100 plus 0xFFFFFFF0 gives
    // 0xF0, which would look as if it lay inside the file.
    EXPECT_FALSE(ResourceModule::fromData(bytes)) << "an entry reaching past the end was accepted";

    QByteArray counted = sampleModule();
    // The entry count is at byte 8 of the header; one more than the limit must be refused.
    qToLittleEndian<std::uint32_t>(ResourceModule::kMaxEntries + 1, counted.data() + 8);
    EXPECT_FALSE(ResourceModule::fromData(counted));
}

TEST(ResourceModuleTest, CorruptionSweepNeverCrashes)
{
    const QByteArray good = sampleModule();
    // Starts with an empty file and goes on in steps of 7 bytes to keep the sweep short.
    for (qsizetype n = 0; n < good.size(); n += 7)
        EXPECT_FALSE(ResourceModule::fromData(good.left(n))) << "truncated to " << n;

    // A fixed seed repeats the same damage in each run, so a failure can be reproduced.
    std::mt19937 random(6);
    for (int round = 0; round < 500; ++round) {
        QByteArray bytes = good;
        for (int flips = 0; flips < 3; ++flips)
            bytes[random() % bytes.size()] = char(random());
        // Damage inside an entry's content can leave a file that still loads, so success is
        // allowed here. Reading the entries then has to cope with whatever was changed.
        if (const auto module = ResourceModule::fromData(bytes)) {
            (void)module->string(100);
            (void)module->data(restype::kPng, 100);
        }
    }
}

TEST(ResourceChainTest, ProgramModuleComesFirstThenTheLinkedOnes)
{
    ResourceModuleWriter own, language;
    own.add(restype::kString, 1, "own");
    language.add(restype::kString, 1, "language");
    language.add(restype::kString, 2, "only in language");
    const auto ownModule = ResourceModule::fromData(own.serialize());
    const auto languageModule = ResourceModule::fromData(language.serialize());
    ResourceChain chain;
    // The chain refers to the modules and does not copy them, as moduleWith() below returns the
    // very address given here. The modules must outlive the chain, which their earlier declaration
    // ensures.
    chain.append(&*ownModule);
    chain.append(&*languageModule);
    // Both modules hold id 1, and the one appended first wins; id 2 is found by going on to the
    // second.
    EXPECT_EQ(chain.string(1), u"own");
    EXPECT_EQ(chain.string(2), u"only in language");
    EXPECT_EQ(chain.moduleWith(restype::kString, 2), &*languageModule);
    chain.remove(&*languageModule);
    EXPECT_TRUE(chain.string(2).isEmpty());
}

TEST(DialogTemplateTest, EncodesAndMirrorsAcrossTheDialogWidth)
{
    DialogTemplate t;
    t.caption = QStringLiteral("Caption");
    t.fontName = QStringLiteral("Sans");
    t.width = 200;
    t.height = 80;
    t.controls = {{1, QStringLiteral("BUTTON"), QStringLiteral("OK"), 10, 50, 60, 14, 0x1},
                  {311, QStringLiteral("STATIC"), QStringLiteral("Text"), 0, 0, 200, 40, 0}};
    const auto decoded = DialogTemplate::decode(t.encode());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, t);

    const DialogTemplate rtl = t.mirrored();
    EXPECT_TRUE(rtl.rightToLeft);
    // The new x is dialog width - x - control width: 200 - 10 - 60 = 130. The text control spans
    // the full width, so it stays at 200 - 0 - 200 = 0.
    EXPECT_EQ(rtl.control(1)->x, 130);
    EXPECT_EQ(rtl.control(311)->x, 0);
    // Mirroring twice restores the whole template, which means that the right-to-left flag is
    // switched back as well.
    EXPECT_EQ(rtl.mirrored(), t);

    EXPECT_FALSE(DialogTemplate::decode(t.encode().chopped(3)));
    // The decoder must use up its input exactly; a single byte left over is an error, just like
    // missing ones.
    EXPECT_FALSE(DialogTemplate::decode(t.encode() + "x"));
}

TEST(ResourceScriptTest, CompilesEveryStatementKind)
{
    // The doubled backslashes leave \n and \" in the script text, so it is the script compiler
    // that has to resolve them.
    const QString source = QStringLiteral(
        "# a comment\n"
        "string 5 \"Line one\\nsaid \\\"hi\\\"\"\n"
        "colortable 999\n  #ff0000\n  #00ff80\nend\n"
        "png 7 button 8 24 #ffffff #000000 left\n"
        "dialog 310 0 0 100 50 \"Box\"\n  font \"Sans\" 9\n"
        "  control 2 BUTTON \"Cancel\" 40 30 50 14 10000\nend\n");
    ResourceModuleWriter writer;
    const auto result = ResourceScript::compile(source, QDir(), writer);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const auto module = ResourceModule::fromData(writer.serialize());
    ASSERT_TRUE(module);

    EXPECT_EQ(module->string(5), QStringLiteral("Line one\nsaid \"hi\""));
    const QByteArray colours = *module->data(restype::kColorTable, 999);
    // A four-byte count and two colours of four bytes each: 4 + 2 * 4 = 12.
    ASSERT_EQ(colours.size(), 12);
    EXPECT_EQ(qFromLittleEndian<std::uint32_t>(colours.constData()), 2u);
    EXPECT_EQ(qFromLittleEndian<std::uint32_t>(colours.constData() + 4), 0x0000FFu) << "COLORREF red low";
    // #00ff80 has red 00, green ff and blue 80. With red in the lowest byte this becomes 0x80FF00.
    EXPECT_EQ(qFromLittleEndian<std::uint32_t>(colours.constData() + 8), 0x80FF00u);

    const QImage slice = QImage::fromData(*module->data(restype::kPng, 7));
    ASSERT_FALSE(slice.isNull());
    EXPECT_EQ(slice.size(), QSize(8, 24));
    EXPECT_LT(qAlpha(slice.pixel(0, 0)), 128) << "the rounded cap must be clear in its corner";
    // The slice is the left cap, so its right edge, where the next piece joins, must be opaque at
    // mid-height.
    EXPECT_EQ(qAlpha(slice.pixel(7, 12)), 255);

    const auto dialog = DialogTemplate::decode(*module->data(restype::kDialog, 310));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->caption, u"Box");
    EXPECT_EQ(dialog->fontPointSize, 9);
    ASSERT_NE(dialog->control(2), nullptr);
    // The script writes the style as hexadecimal digits without a prefix: 10000 means 0x10000, not
    // ten thousand.
    EXPECT_EQ(dialog->control(2)->style, 0x10000u);
}

TEST(ResourceScriptTest, MenusNestAndAcceleratorsNameTheirCommands)
{
    // Menu and accelerators both use id 128, which works because entries are kept apart by type.
    const QString source = QStringLiteral(
        "menu 128\n"
        "  popup \"&File\"\n"
        "    item 57600 \"&New\\tCtrl+N\"\n"
        "    separator\n"
        "    popup \"Recent\"\n      item 57616 \"1\"\n    end\n"
        "  end\n"
        "  item 57664 \"&About\"\n"
        "end\n"
        "accelerators 128\n  key \"Ctrl+N\" 57600\nend\n");
    ResourceModuleWriter writer;
    const auto result = ResourceScript::compile(source, QDir(), writer);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const auto module = ResourceModule::fromData(writer.serialize());
    const auto menu = MenuTemplate::decode(*module->data(restype::kMenu, 128));
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->items.size(), 2u);
    const MenuItem& file = menu->items[0];
    EXPECT_EQ(file.kind, MenuItem::Kind::Popup);
    // A separator counts as an item: the command, the separator and the nested pop-up make three.
    ASSERT_EQ(file.children.size(), 3u);
    EXPECT_EQ(file.children[0].text, QStringLiteral("&New\tCtrl+N"));
    EXPECT_EQ(file.children[1].kind, MenuItem::Kind::Separator);
    ASSERT_EQ(file.children[2].children.size(), 1u);
    EXPECT_EQ(file.children[2].children[0].id, 57616);
    EXPECT_EQ(menu->items[1].id, 57664);

    const auto keys = AcceleratorTable::decode(*module->data(restype::kAccelerator, 128));
    ASSERT_TRUE(keys);
    ASSERT_EQ(keys->entries.size(), 1u);
    EXPECT_EQ(keys->entries[0].keys, u"Ctrl+N");
    EXPECT_EQ(keys->entries[0].id, 57600);

    EXPECT_FALSE(MenuTemplate::decode(menu->encode().chopped(1)));
    EXPECT_FALSE(AcceleratorTable::decode(keys->encode() + "x"));
}

TEST(MenuTemplateTest, RefusesDepthAndCountsBeyondItsLimits)
{
    MenuItem deepest{MenuItem::Kind::Command, 1, QStringLiteral("x"), {}};
    // Each pass wraps the item in one more pop-up, so the command ends up below kMaxDepth pop-ups,
    // one level more than decode() accepts.
    for (int depth = 0; depth < MenuTemplate::kMaxDepth; ++depth)
        deepest = MenuItem{MenuItem::Kind::Popup, 0, QStringLiteral("p"), {deepest}};
    EXPECT_FALSE(MenuTemplate::decode(MenuTemplate{{deepest}}.encode())) << "nesting without end";

    MenuTemplate wide;
    wide.items.assign(MenuTemplate::kMaxItems + 1, MenuItem{MenuItem::Kind::Separator, 0, {}, {}});
    EXPECT_FALSE(MenuTemplate::decode(wide.encode()));
    // Dropping one item reaches the limit exactly, which must still be accepted, so the refusal
    // above is due to the count alone.
    wide.items.resize(MenuTemplate::kMaxItems);
    EXPECT_TRUE(MenuTemplate::decode(wide.encode()));
}

TEST(ResourceScriptTest, ReportsTheLineOfAnError)
{
    // The last column is the start of the expected message. An error inside a block names the
    // inner line, while a block left open has no line of its own and is reported at the end of the
    // file.
    const struct {
        const char* name;
        const char* source;
        const char* line;
    } cases[] = {
        {"unknown statement", "string 1 \"a\"\nbogus 2\n", "line 2:"},
        {"unterminated text", "string 1 \"open\n", "line 1:"},
        {"id out of range", "string 70000 \"a\"\n", "line 1:"},
        {"bad colour", "colortable 999\n  red\nend\n", "line 2:"},
        {"block left open", "dialog 1 0 0 10 10 \"x\"\n", "end of file"},
        {"end without block", "end\n", "line 1:"},
        {"missing picture file", "png 3 file \"no-such.png\"\n", "line 1:"},
        {"picture too large", "png 3 panel 99999 2 #000000 #000000\n", "line 1:"},
        {"dialog line in a menu", "menu 1\n  control 1 BUTTON \"x\" 0 0 1 1\nend\n", "line 2:"},
        {"pop-up left open", "menu 1\n  popup \"p\"\nend\n", "end of file"},
        {"key without command", "accelerators 1\n  key \"Ctrl+N\"\nend\n", "line 2:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResourceModuleWriter writer;
        const auto result = ResourceScript::compile(QString::fromUtf8(c.source), QDir(), writer);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.startsWith(QLatin1String(c.line))) << result.error.toStdString();
    }
}

} // namespace
