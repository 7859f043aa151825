// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Frees what the suite library keeps for the process (the message box skin). Called once at
// exit, after the last message box.
void ORBCM_Finalize();
