// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProbeSignal.h"

#include <QApplication>
#include <QMainWindow>

// Shows an empty main window, then reports it and quits through the event loop.
int main(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    QMainWindow window;
    window.show();
    signalShownAndQuit();
    return QApplication::exec();
}
