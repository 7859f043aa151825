// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/payload/PayloadResult.h"

#include <QString>

#include <iosfwd>

class CPayloadReader;

// The console unpack mode (option UNPACK): makes `folder` the reader's target, unpacks the
// whole payload into it and tells the user on `out`. After a failure it waits for one
// character from `in`. The texts are built in and not translated.
PayloadResult UnpackToConsole(CPayloadReader& reader, const QString& folder, std::ostream& out,
                              std::istream& in);
