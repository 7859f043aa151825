// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProbeSignal.h"
#include "composer/views/ComposerMain.h"

#include <QApplication>

// Runs the composer with the shown signal already queued, so its event loop ends it.
int main(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    signalShownAndQuit();
    return RunComposer({});
}
