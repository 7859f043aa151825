// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/views/CommandLine.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Follows a command line through its three stages, each checked with a table. SplitCommandLine
// cuts off one token, ParseCommandLine turns the whole text into a request, and ProcessCommandLine
// carries the text out as calls on a target. The last stage runs against a target that only
// records, so the expected lists fix the order of the calls as well as their arguments.
TEST(CommandLineTest, SplitTakesOneTokenAtATime)
{
    struct Row {
        const char* text;
        const char* token; // null: no token
        qsizetype end;
    };
    // `end` counts from the start of the text, leading blanks included, so "  abc" ends at 5. A
    // quote that opens a token protects the blanks up to the closing quote, or up to the end of
    // the text if there is none, and stays in the token. A quote inside a word protects nothing:
    // x"y stops at the blank.
    const Row rows[] = {
        {"", nullptr, 0},
        {"   ", nullptr, 0},
        {"abc def", "abc", 3},
        {"  abc", "abc", 5},
        {"\"a b\" c", "\"a b\"", 5},
        {"\"open", "\"open", 5},
        {"x\"y z", "x\"y", 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const auto token = SplitCommandLine(QString::fromUtf8(row.text));
        // Presence is asserted first because the checks below dereference the optional.
        ASSERT_EQ(token.has_value(), row.token != nullptr);
        if (!token)
            continue;
        EXPECT_EQ(token->token, QString::fromUtf8(row.token));
        EXPECT_EQ(token->end, row.end);
    }
}

TEST(CommandLineTest, ParseKeepsPhoneAndFolderOnlyWithAFolderId)
{
    using Kind = CommandLineRequest::Kind;
    struct Row {
        const char* text;
        CommandLineRequest expected;
    };
    // The fields are kind, letter, item, phone and folder. The letter is stored in lower case and
    // the quotes are removed. Phone and folder are kept only if the third argument starts with
    // FolderID: in exactly this case; with "folderid:4" or "x" both stay empty. A lone slash is
    // still an action, but without a letter.
    const Row rows[] = {
        {"", {}},
        {"\"/home/u/My Message.mms\"", {Kind::OpenFile, {}, QStringLiteral("/home/u/My Message.mms"), {}, {}}},
        {"plain.mms", {Kind::OpenFile, {}, QStringLiteral("plain.mms"), {}, {}}},
        {"/s a.mms", {Kind::Action, u's', QStringLiteral("a.mms"), {}, {}}},
        {"/S  a.mms", {Kind::Action, u's', QStringLiteral("a.mms"), {}, {}}},
        {"/s a.mms phone x", {Kind::Action, u's', QStringLiteral("a.mms"), {}, {}}},
        {"/s item \"My Phone\" FolderID:5",
         {Kind::Action, u's', QStringLiteral("item"), QStringLiteral("My Phone"), QStringLiteral("FolderID:5")}},
        {"/e item phone \"FolderID:4\"",
         {Kind::Action, u'e', QStringLiteral("item"), QStringLiteral("phone"), QStringLiteral("FolderID:4")}},
        {"/e item phone folderid:4", {Kind::Action, u'e', QStringLiteral("item"), {}, {}}},
        {"/r \"a b.mms\"", {Kind::Action, u'r', QStringLiteral("a b.mms"), {}, {}}},
        {"/n", {Kind::Action, u'n', {}, {}, {}}},
        {"/", {Kind::Action, {}, {}, {}, {}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ParseCommandLine(QString::fromUtf8(row.text)), row.expected);
    }
}

// Stands in for the composer: each action appends one line to `calls` with its arguments.
// messageHasSender is a question, not an action, so it is answered from `hasSender` and leaves no
// line.
class RecordingTarget : public CommandLineTarget {
public:
    void cleanTempFolder() override { calls << QStringLiteral("clean"); }
    void openMessage(const QString& path) override { calls << QStringLiteral("open ") + path; }
    void readFromPhone(const QString& item, const QString& phone, const QString& folder) override
    {
        // The arg overload with several strings replaces all the places in one pass, so a percent
        // sign inside an item is not taken for a place.
        calls << QStringLiteral("read %1 %2 %3").arg(item, phone, folder);
    }
    void sendMessage(const QString& phone) override { calls << QStringLiteral("send ") + phone; }
    bool messageHasSender() const override { return hasSender; }
    void setTargetPhone(const QString& phone) override { calls << QStringLiteral("target ") + phone; }
    void reply() override { calls << QStringLiteral("reply"); }
    void replyAll() override { calls << QStringLiteral("replyAll"); }
    void forward() override { calls << QStringLiteral("forward"); }
    void addressView(const QString& argument) override { calls << QStringLiteral("address ") + argument; }

    bool hasSender = true;
    QStringList calls;
};

TEST(CommandLineTest, ProcessCarriesOutEachLetter)
{
    struct Row {
        const char* text;
        bool hasSender;
        QStringList calls;
    };
    // Every line but the empty one cleans the temporary folder first, even if its letter has no
    // action, as in /x and /install. Sending a plain file passes an empty phone, hence "send "
    // with its trailing blank. Reply and forward need an item read from a phone and a message with
    // a sender; without the sender only the read happens. For /n and /c the first argument is the
    // phone.
    const Row rows[] = {
        {"", true, {}},
        {"\"/tmp/a b.mms\"", true, {"clean", "open /tmp/a b.mms"}},
        {"/e a.mms", true, {"clean", "open a.mms"}},
        {"/e", true, {"clean"}},
        {"/s a.mms", true, {"clean", "open a.mms", "send "}},
        {"/s a.mms p x", true, {"clean", "open a.mms", "send "}},
        {"/s i p FolderID:5", true, {"clean", "read i p FolderID:5", "send p"}},
        {"/r a.mms", true, {"clean", "open a.mms"}},
        {"/r i p FolderID:4", true, {"clean", "read i p FolderID:4", "target p", "reply"}},
        {"/A i p FolderID:4", true, {"clean", "read i p FolderID:4", "target p", "replyAll"}},
        {"/f i p FolderID:4", true, {"clean", "read i p FolderID:4", "target p", "forward"}},
        {"/f i p FolderID:4", false, {"clean", "read i p FolderID:4"}},
        {"/n", true, {"clean"}},
        {"/n phone1", true, {"clean", "target phone1"}},
        {"/c phone1", true, {"clean", "target phone1"}},
        {"/c phone1 arg FolderID:1", true, {"clean", "target phone1", "address arg"}},
        {"/x a.mms", true, {"clean"}},
        {"/install", true, {"clean"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // A new target for each row keeps the calls of one row out of the next.
        RecordingTarget target;
        target.hasSender = row.hasSender;
        ProcessCommandLine(QString::fromUtf8(row.text), target);
        EXPECT_EQ(target.calls, row.calls);
    }
}

} // namespace
