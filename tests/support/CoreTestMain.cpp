// SPDX-License-Identifier: GPL-3.0-or-later
// Test main for headless libraries: a QCoreApplication so that queued signals and timers work.
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
