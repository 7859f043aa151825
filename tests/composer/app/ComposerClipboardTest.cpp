// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/app/ComposerClipboard.h"

#include "composer/app/ZintroApp.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

// Puts raw bytes and text on the clipboard through ComposerClipboard and reads them back by format
// name. The private format's name lives in the global g_cfPrivateFormat, so the test sets a known
// name before it asks the clipboard for it, and later empties it.
TEST(ComposerClipboardTest, FormatsGoThroughTheDesktopClipboard)
{
    const QString saved = g_cfPrivateFormat;
    g_cfPrivateFormat = QStringLiteral("application/x-KavexZintroFormat");
    ComposerClipboard clipboard;
    const QString text = QString::fromLatin1(kClipboardTextFormat);
    // The explicit length 4 matters: without it the byte array would end at the embedded zero and
    // hold two bytes instead of four.
    ASSERT_TRUE(clipboard.setContents({{clipboard.privateFormat(), QByteArray("\x01\x02\0\x03", 4)},
                                       {text, QByteArray("Hello")}}));
    EXPECT_TRUE(clipboard.hasFormat(clipboard.privateFormat()));
    EXPECT_EQ(clipboard.data(clipboard.privateFormat()), QByteArray("\x01\x02\0\x03", 4));
    EXPECT_EQ(clipboard.data(text), "Hello");
    EXPECT_EQ(clipboard.senderId(), std::uint32_t(QCoreApplication::applicationPid()));

    ASSERT_TRUE(clipboard.setContents({{text, QByteArray("only text")}}));
    EXPECT_FALSE(clipboard.hasFormat(clipboard.privateFormat())) << "a new copy replaces the whole clipboard";
    g_cfPrivateFormat.clear();
    EXPECT_FALSE(clipboard.hasFormat(QString()));
    EXPECT_EQ(clipboard.data(QString()), std::nullopt);
    g_cfPrivateFormat = saved;
}
