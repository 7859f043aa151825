// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/msi/MsiTypes.h"
#include "platform/msi/ProductDatabase.h"

#include <QString>

namespace msi {
class PropertyList;
}

namespace msi::internal {

class Transaction;
class UiSession;

// What the three operations share: the records, the engine's data folder, the UI and the undo
// log of this operation.
struct OperationContext {
    ProductDatabase& database;
    QString dataFolder;
    UiSession& ui;
    Transaction& transaction;
};

// Each runs one operation between the UI's initialise and terminate and leaves the transaction
// to finishOperation().
MsiResult runInstall(OperationContext& context, const QString& packagePath, const PropertyList& properties);
MsiResult runRepair(OperationContext& context, const InstalledProduct& product, const PropertyList& properties);
MsiResult runRemove(OperationContext& context, const InstalledProduct& product);

// Commits a successful operation; otherwise rolls back with backward progress and returns
// InstallUserExit when the UI cancelled, else `result`.
MsiResult finishOperation(OperationContext& context, MsiResult result);

} // namespace msi::internal
