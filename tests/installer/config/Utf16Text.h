// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/payload/ByteVector.h"

#include <QString>

namespace configtest {

// `text` as the installer's text files hold it: byte-order mark, UTF-16LE, and every "\n"
// written as CR LF.
ByteVector utf16File(const QString& text);

} // namespace configtest
