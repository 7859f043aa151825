// SPDX-License-Identifier: GPL-3.0-or-later
extern "C" __attribute__((visibility("default"))) int notAnEntryPoint()
{
    // Default visibility keeps the symbol exported even when symbols are hidden.
    return 0;
}
