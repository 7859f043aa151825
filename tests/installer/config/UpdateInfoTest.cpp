// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/config/Configuration.h"
#include "installer/config/UpdateInfo.h"

#include "tests/installer/config/Utf16Text.h"

#include <gtest/gtest.h>

using configtest::utf16File;

// Runs each text through ParseUpdateInfo and compares the outcome and the two values put together
// from the keys. With LOCALISED=1 the name is FILE, "_", the language, "." and EXTENSION, and
// SERVER_ plus the language goes before SERVER. Without it FILE and SERVER are taken as they are.
TEST(UpdateInfoTest, DownloadNameAndServerByLanguage)
{
    const struct {
        const char* label;
        QString text;
        // Becomes part of a localised file name, so a code like "x/y" makes the name invalid
        // although FILE itself is plain.
        QString language;
        // What ParseUpdateInfo must return: false when the server is missing or the file name is
        // missing or not plain.
        bool valid;
        // Built from "setup", "ger" and either "exe" or ".exe" this is setup_ger.exe: a leading
        // dot in EXTENSION is not doubled.
        QString fileName;
        QString server;
    } cases[] = {
        {"localised, the language's server",
         QStringLiteral("LOCALISED=1\nFILE=setup\nEXTENSION=exe\nSERVER=http://all\nSERVER_ger=http://de\n"),
         QStringLiteral("ger"), true, QStringLiteral("setup_ger.exe"), QStringLiteral("http://de")},
        {"localised, no server of its own", QStringLiteral("LOCALISED=1\nFILE=setup\nEXTENSION=.exe\nSERVER=http://all\nSERVER_fre=http://fr\n"),
         QStringLiteral("ger"), true, QStringLiteral("setup_ger.exe"), QStringLiteral("http://all")},
        {"not localised: extension ignored", QStringLiteral("FILE=setup.exe\nEXTENSION=bin\nSERVER=http://all\nSERVER_ger=http://de\n"),
         QStringLiteral("ger"), true, QStringLiteral("setup.exe"), QStringLiteral("http://all")},
        {"keys in any case, comments and sections skipped",
         QStringLiteral("// FILE=comment\n[UPDATE]\nfile=a b.bin\nServer=http://x/y/\nnonsense\n"), QStringLiteral("eng-us"),
         true, QStringLiteral("a b.bin"), QStringLiteral("http://x/y/")},
        {"values verbatim", QStringLiteral("FILE= spaced \nSERVER=http://x\n"), QStringLiteral("eng"), true,
         QStringLiteral(" spaced "), QStringLiteral("http://x")},
        {"no server", QStringLiteral("FILE=setup.exe\n"), QStringLiteral("eng"), false, QStringLiteral("setup.exe"), QString()},
        {"no file", QStringLiteral("SERVER=http://x\n"), QStringLiteral("eng"), false, QString(), QStringLiteral("http://x")},
        {"file with a folder", QStringLiteral("FILE=../../bin/setup\nSERVER=http://x\n"), QStringLiteral("eng"), false,
         QStringLiteral("../../bin/setup"), QStringLiteral("http://x")},
        {"file with a backslash", QStringLiteral("FILE=..\\\\setup\nSERVER=http://x\n"), QStringLiteral("eng"), false,
         QStringLiteral("..\\\\setup"), QStringLiteral("http://x")},
        {"file '..'", QStringLiteral("FILE=..\nSERVER=http://x\n"), QStringLiteral("eng"), false, QStringLiteral(".."),
         QStringLiteral("http://x")},
        {"localised language code with a folder", QStringLiteral("LOCALISED=1\nFILE=a\nEXTENSION=exe\nSERVER=http://x\n"),
         QStringLiteral("x/y"), false, QStringLiteral("a_x/y.exe"), QStringLiteral("http://x")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new object for each row, so a value left from the row before can't pass for a parsed
        // one.
        UpdateInfo info;
        EXPECT_EQ(CConfiguration::ParseUpdateInfo(utf16File(c.text), c.language, info), c.valid);
        // Name and server are compared for refused texts too. The parser fills in what it found
        // even when it returns false, so a caller has to look at the return value before using
        // them.
        EXPECT_EQ(info.fileName, c.fileName);
        EXPECT_EQ(info.server, c.server);
    }
}

TEST(UpdateInfoTest, KeepsVersionSizeAndFlags)
{
    UpdateInfo info;
    // ParseUpdateInfo must succeed for the rest to mean anything, so the text also carries a file
    // name and a server, although neither is compared here.
    ASSERT_TRUE(CConfiguration::ParseUpdateInfo(
        utf16File(QStringLiteral("VERSION=6.84.1\nSIZE=3 MB\nLOCALISED=1\nFILE=s\nEXTENSION=exe\nSERVER=http://x\n")),
        QStringLiteral("eng"), info));
    EXPECT_EQ(info.version, QStringLiteral("6.84.1"));
    // The size is kept as the text in the file, unit included, and is not turned into a number.
    EXPECT_EQ(info.size, QStringLiteral("3 MB"));
    EXPECT_TRUE(info.localised);
    // The extension stays available by itself, although it has also gone into the file name.
    EXPECT_EQ(info.extension, QStringLiteral("exe"));
}

TEST(UpdateInfoTest, PlainFileNames)
{
    // ":setup.exe" is a plain name too: a leading colon means a Qt resource only to QDir and QFile.
    for (const QString& name : {QStringLiteral("setup.exe"), QStringLiteral("..."), QStringLiteral("a b"), QStringLiteral(":setup.exe"),
                                QString(255, QLatin1Char('n'))})
        EXPECT_TRUE(IsPlainFileName(name)) << qPrintable(name);
    // Refused are the empty name, the two folder names, both kinds of separator, a control
    // character and names that are too long. The limit of 255 counts UTF-8 bytes, not characters:
    // 128 times U+00E9 is just 128 characters but 256 bytes. Three dots are an ordinary name and
    // pass above.
    for (const QString& name : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a/b"), QStringLiteral("a\\b"),
                                QStringLiteral("a\nb"), QString(256, QLatin1Char('n')), QString(128, QChar(0x00E9))})
        EXPECT_FALSE(IsPlainFileName(name)) << qPrintable(name);
}
