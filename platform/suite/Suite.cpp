// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/suite/Suite.h"

#include "platform/suite/MessageBox.h"

// Passes the library's cleanup at exit on to the message box class.
void ORBCM_Finalize()
{
    CKMessageBoxDlg::FreeMemory();
}
