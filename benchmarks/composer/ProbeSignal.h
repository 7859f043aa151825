// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

// Once the event loop runs (the main window has been shown by then), tells the benchmark on
// standard output and ends the program.
inline void signalShownAndQuit()
{
    QTimer::singleShot(0, qApp, [] {
        std::fputs("shown\n", stdout);
        std::fflush(stdout);
        QCoreApplication::quit();
    });
}
