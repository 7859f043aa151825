// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// How the controller reports the progress of an operation. Every call runs on the UI thread;
// reports of the controller's worker are handed over to it first.
class CProgressObserver {
public:
    virtual ~CProgressObserver() = default;

    // The current package's bar gets a new range (engine ticks), keeping its ratio.
    virtual void OnSetRange(unsigned range) = 0;
    // The current package's position in that range.
    virtual void OnStep(unsigned position) = 0;
    // After the last package.
    virtual void OnFinish() = 0;
    // Before a package: `index` packages are done of `count`; an empty name keeps the last one.
    virtual void OnPackage(int index, int count, const QString& name) = 0;
    virtual void OnPackageCount(int count) = 0;
    // The operation starts again.
    virtual void OnReset() = 0;
};

// The observer the controller reports to (the progress page); null when there is none.
extern CProgressObserver* g_pProgressObserver;
