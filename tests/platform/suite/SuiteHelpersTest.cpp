// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/suite/DialogBuilder.h"
#include "platform/suite/InfoReader.h"
#include "platform/suite/RtlHelper.h"
#include "platform/suite/SuiteSetup.h"
#include "platform/suite/TitleBarHelper.h"

#include "tests/platform/registry/RegistryRoot.h"
#include "tests/platform/suite/SuiteFixture.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Checks the suite helpers by their results: language ids, mirrored dialog templates, the widgets
// built from them, an installation written to the registry and read back, name checks and the
// window title. The dialog tests compile a small script into a module, get a template from it
// through FlipDialog and, where widgets are wanted, pass that template to DialogBuilder. The
// registry test depends on its order, with one read before the write and one after it.
TEST(RtlHelperTest, LanguagesWrittenRightToLeft)
{
    // Names may be letters in either case or a decimal id: "1037" is 0x040D, the same id as HEB.
    // "70000" does not fit 16 bits and must give 0, not the 4464 that cutting it down would leave.
    const struct {
        const char* name;
        std::uint16_t id;
        bool rtl;
    } cases[] = {
        {"ENG", 0x0409, false}, {"eng", 0x0409, false}, {"ARA", 0x0401, true},
        {"HEB", 0x040D, true},  {"FAR", 0x0429, true},  {"URD", 0x0420, true},
        {"1037", 0x040D, true}, {"3073", 0x0C01, true}, {"XYZ", 0, false},
        {"70000", 0, false},    {"", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint16_t id = CRTLHelper::langIdFromName(QString::fromLatin1(c.name));
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(CRTLHelper::IsRTL(id), c.rtl);
    }
}

TEST(RtlHelperTest, FlipDialogMirrorsOnlyWhenAsked)
{
    const ResourceModule module = suitetest::moduleFrom(QStringLiteral(
        "dialog 7 0 0 100 40 \"D\"\n  control 1 BUTTON \"OK\" 10 20 30 14\nend\n"));
    const auto plain = CRTLHelper::FlipDialog(&module, 7, false);
    const auto mirrored = CRTLHelper::FlipDialog(&module, 7, true);
    ASSERT_TRUE(plain && mirrored);
    EXPECT_EQ(plain->control(1)->x, 10);
    // Mirroring keeps the width and swaps the margins: 100 (dialog) - 10 (x) - 30 (width) = 60.
    EXPECT_EQ(mirrored->control(1)->x, 60);
    EXPECT_TRUE(mirrored->rightToLeft);
    // An id the module does not have and a null module both give an empty result.
    EXPECT_FALSE(CRTLHelper::FlipDialog(&module, 8, true));
    EXPECT_FALSE(CRTLHelper::FlipDialog(nullptr, 7, true));
}

TEST(DialogBuilderTest, BuildsControlsInDialogUnitsAndKeepsMirroredPositions)
{
    // Controls 1 and 1075 are both of class BUTTON; the trailing 3 on the second is what has to
    // turn it into a check box instead of a push button.
    const ResourceModule module = suitetest::moduleFrom(QStringLiteral(
        "dialog 9 0 0 200 100 \"Box\"\n"
        "  control 1 BUTTON \"OK\" 100 80 50 14\n"
        "  control 1075 BUTTON \"Check\" 10 10 100 10 3\n"
        "  control 311 STATIC \"Text\" 10 30 180 40\n"
        "  control 99 CustomThing \"\" 0 0 10 10\n"
        "end\n"));
    const auto plain = CRTLHelper::FlipDialog(&module, 9, false);
    const auto mirrored = CRTLHelper::FlipDialog(&module, 9, true);
    QDialog left, right;
    DialogBuilder::build(*plain, left);
    DialogBuilder::build(*mirrored, right);
    EXPECT_EQ(left.windowTitle(), u"Box");
    EXPECT_NE(qobject_cast<QPushButton*>(DialogBuilder::control(left, 1)), nullptr);
    EXPECT_NE(qobject_cast<QCheckBox*>(DialogBuilder::control(left, 1075)), nullptr);
    EXPECT_NE(qobject_cast<QLabel*>(DialogBuilder::control(left, 311)), nullptr);
    // The CustomThing control must still get a widget, while an id that is not in the template
    // gives null.
    EXPECT_NE(DialogBuilder::control(left, 99), nullptr);
    EXPECT_EQ(DialogBuilder::control(left, 12345), nullptr);

    // The pixel size of a dialog unit depends on the font, so the expected rectangle is computed
    // from the dialog's own font instead of being written as fixed numbers.
    const QRect ok = DialogBuilder::toPixels(left.font(), 100, 80, 50, 14);
    EXPECT_EQ(DialogBuilder::control(left, 1)->geometry(), ok);
    EXPECT_EQ(left.size(), DialogBuilder::toPixels(left.font(), 0, 0, 200, 100).size());
    EXPECT_EQ(right.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(DialogBuilder::control(right, 1)->geometry().x(),
              DialogBuilder::toPixels(right.font(), 50, 0, 0, 0).x())
        << "the mirrored template places OK at 200 - 100 - 50 dialog units";
}

TEST(SuiteSetupTest, WrittenInstallationIsFoundByTheReader)
{
    RegistryRoot root;
    // Has to come before the write below: it shows that a failed read is reported as NotInstalled,
    // and that the values found later come from that write.
    CORBL2InfoReader before;
    EXPECT_FALSE(before.ReadORBL());
    EXPECT_EQ(before.GetUIManufacturer().status, CORBL2InfoReader::Status::NotInstalled);

    SuiteInstallation installation;
    installation.language = QStringLiteral("HEB");
    installation.helpPath = QStringLiteral("/opt/help");
    ASSERT_TRUE(writeSuiteInstallation(installation));
    CORBL2InfoReader reader;
    ASSERT_TRUE(reader.ReadORBL());
    const auto manufacturer = reader.GetUIManufacturer();
    EXPECT_EQ(manufacturer.status, CORBL2InfoReader::Status::Ok);
    EXPECT_EQ(manufacturer.name, u"Kavex");
    // The key is built from the name just read, so the language is found only if the writer and
    // the reader agree on where it is stored.
    const QString suite = suiteinfo::suiteKey(manufacturer.name);
    EXPECT_TRUE(CRTLHelper::IsRTL(
        CRTLHelper::GetLangID(RegHive::LocalMachine, suite, QStringLiteral("Current Language"))));
    EXPECT_EQ(suiteinfo::readString(RegHive::LocalMachine, QStringLiteral("SOFTWARE\\Kavex"),
                                    QStringLiteral("CommonHelpPath")),
              QStringLiteral("/opt/help"));

    // One value that would climb out of its folder is enough to make the write report failure.
    installation.resource = QStringLiteral("../x");
    EXPECT_FALSE(writeSuiteInstallation(installation));
}

TEST(SuiteSetupTest, NamesThatCannotGoIntoPaths)
{
    // Covers an empty name, the dot names, both kinds of separator, a line break, a percent sign
    // and a name of 65 characters.
    for (const char* bad : {"", "..", ".", "a\\b", "a/b", "a\nb", "x%sy",
                            "12345678901234567890123456789012345678901234567890123456789012345"})
        EXPECT_FALSE(suiteinfo::isSafeName(QString::fromLatin1(bad))) << bad;
    for (const char* good : {"Kavex", "Kavex Mobile", "ENG", "v1.2_b-3"})
        EXPECT_TRUE(suiteinfo::isSafeName(QString::fromLatin1(good))) << good;
}

TEST(TitleBarHelperTest, ShowsTheSwitchedOnParts)
{
    QWidget window;
    CTitleBarHelper title;
    title.SetWindow(&window);
    title.SetApplicationName(QStringLiteral("Zintro"));
    // The window title is checked right after this call without an Update(); the later steps call
    // Update() before they check.
    title.SetFilename(QStringLiteral("Party.mms"), true);
    EXPECT_EQ(window.windowTitle(), u"Party.mms - Zintro");
    title.SetDeviceStatus(QStringLiteral("Phone 1"));
    // The file name stays set and is only hidden, so the title moves on to the application name
    // and the device status.
    title.ShowFilename(false);
    title.Update();
    EXPECT_EQ(window.windowTitle(), u"Zintro - Phone 1");
    // A part that is switched on but empty must not leave its separator behind: the title is
    // "Zintro", not " - Zintro".
    title.SetFilename(QString(), false);
    title.ShowFilename(true);
    title.ShowDeviceStatus(false);
    title.Update();
    EXPECT_EQ(window.windowTitle(), u"Zintro");
}

TEST(TitleBarHelperTest, OutlivesItsWindow)
{
    // Declared outside the inner block so that it is still alive when the window is destroyed at
    // the closing brace.
    CTitleBarHelper title;
    {
        QWidget window;
        title.SetWindow(&window);
    }
    title.SetFilename(QStringLiteral("x"), true); // must not touch the destroyed window
    EXPECT_EQ(title.title(), u"x");
}

} // namespace
