// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/suite/TitleBarHelper.h"

// The main window's title bar, as the suite keeps it.
class CTitleBar : public CTitleBarHelper {};
