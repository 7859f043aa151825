// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/payload/ConsoleUnpack.h"

#include "installer/payload/PayloadReader.h"
#include "tests/installer/payload/PayloadFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>

using namespace payloadtest;

namespace {

// Runs UnpackToConsole on string streams and checks its result, its exact text and how many keys
// it reads. Each case opens its own reader on a packed or bare program made by the fixture, then
// passes the target folder. started() puts the opening line before a case's ending, so started("")
// stands for no failure text.
std::string started(const char* rest)
{
    return std::string("Unpacking started. Please wait.\n") + rest;
}

} // namespace

TEST(ConsoleUnpackTest, TellsTheUserHowTheUnpackEnded)
{
    QTemporaryDir work;
    const QString packed = work.filePath(QStringLiteral("packed/installer"));
    writeProgram(packed, archiveItems({{QStringLiteral("Notices.txt"), "notices"}}));
    const QString loose = work.filePath(QStringLiteral("loose/installer"));
    writeFile(loose, programImage());
    // A plain file at this path makes file/below impossible to create as a folder.
    writeFile(work.filePath(QStringLiteral("file")), "x");

    const struct {
        const char* label;
        QString program;
        QString folder;
        PayloadResult expected;
        std::string output;
    } cases[] = {
        {"unpacked", packed, work.filePath(QStringLiteral("out")), PayloadResult::Ok, started("")},
        {"loose files", loose, work.filePath(QStringLiteral("out2")), PayloadResult::NothingToUnpack,
         started("Unpacking failed. Nothing to unpack. Press any key to continue...")},
        {"no folder", packed, work.filePath(QStringLiteral("file/below")), PayloadResult::PathNotFound,
         started("Unpacking failed. Path not found. Press any key to continue...")},
        {"no target", packed, QString(), PayloadResult::NoTargetFolder, started("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CPayloadReader reader;
        // The result goes unchecked because the loose program has no payload to open.
        reader.Open(c.program, nullptr);
        std::ostringstream out;
        std::istringstream in("k");
        EXPECT_EQ(UnpackToConsole(reader, c.folder, out, in), c.expected);
        EXPECT_EQ(out.str(), c.output);
        // tellg() is 0 while "k" is unread and 1 after one character; a read past the end would
        // make it -1.
        EXPECT_EQ(static_cast<int>(in.tellg()), c.output == started("") ? 0 : 1)
            << "a key is read after a failure, and only then";
    }
    EXPECT_EQ(readFile(work.filePath(QStringLiteral("out/Notices.txt"))), "notices");
}
