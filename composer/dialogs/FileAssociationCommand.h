// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class CZintroApp;
class QWidget;

// Tools > File Association: shows whether the composer opens message files and, when an
// administrator changes the check and confirms, binds or unbinds ".mms". Administrators are root
// and the members of the group named by the machine value "AdminGroup" under
// SOFTWARE\<manufacturer>\Zintro ("sudo" when there is none).
void OnFileAssociation(CZintroApp& app, QWidget* parent);
