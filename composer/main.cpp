// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/views/ComposerMain.h"

#include <QApplication>

// Starts Qt, drops the program name from the arguments and returns RunComposer's result as exit
// code.
int main(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    return RunComposer(arguments);
}
