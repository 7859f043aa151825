// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// The resource module that the program carries inside itself (built from
// resources/composer/Program.rsc): the texts and dialog of start-up before the suite's modules.
QByteArray programResourceData();
