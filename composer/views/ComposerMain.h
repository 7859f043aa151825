// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// The composer's whole run inside an existing QApplication: start-up with the main window,
// the event loop, exit. `arguments` are those after the program name. Answers the exit code.
int RunComposer(const QStringList& arguments);
