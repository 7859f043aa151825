// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/engine/AlertRequest.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Checks how an alert text is split into a number and its remaining text, and how an answer given
// on one thread reaches a waiter on another. The first test is a table of texts. The second lets
// one request time out and has a second thread answer the other.
TEST(AlertRequestTest, TextSplitsNumberedRecordsOnly)
{
    struct Case {
        const char* text;
        int number;
        const char* message;
    };
    const Case cases[] = {
        {"1: ID1722 2: bin/setup 3: exit code 3", 1722, "2: bin/setup 3: exit code 3"},
        {"Disk full on /opt", -1, "Disk full on /opt"},
        {"1: IDx 2: y", -1, "1: IDx 2: y"},
        {"1: ID", -1, "1: ID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::int32_t number = 0;
        QString message;
        ParseAlertText(QString::fromLatin1(c.text), number, message);
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(message, QString::fromLatin1(c.message));
    }
}

TEST(AlertRequestTest, AnswerReachesTheWaiterAndTimeoutGivesNothing)
{
    AlertRequest unanswered(1, QStringLiteral("x"), 0x10);
    int button = -1;
    EXPECT_FALSE(unanswered.waitForAnswer(std::chrono::milliseconds(10), button));

    AlertRequest request(1, QStringLiteral("x"), 0x10);
    // The answer may come before or after the wait begins; both orders must give 4.
    std::thread ui([&request] { request.answer(4); });
    EXPECT_TRUE(request.waitForAnswer(std::chrono::seconds(30), button));
    EXPECT_EQ(button, 4);
    ui.join();
}

} // namespace
