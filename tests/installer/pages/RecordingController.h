// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/pages/PageController.h"

#include <QString>
#include <QStringList>

namespace pagestest {

// The controller as the pages reach it: records the steps they ask for in `calls`, answers
// with the product "Zintro" in English, and offers the licence at `eulaPath` when one is set.
class RecordingController : public PageController {
public:
    void Next() override { calls << QStringLiteral("Next"); }
    void Back() override { calls << QStringLiteral("Back"); }
    void Cancel() override { calls << QStringLiteral("Cancel"); }
    void Exit() override { calls << QStringLiteral("Exit"); }
    bool Abort() override { return false; }
    void RestartOperation() override { calls << QStringLiteral("Restart"); }
    void StartOperation(int operation) override { calls << QStringLiteral("Start %1").arg(operation); }
    QString GetProductName() const override { return QStringLiteral("Zintro"); }
    QString GetLanguageCode() const override { return QStringLiteral("eng-us"); }
    QString GetDefaultTargetFolder() override { return defaultFolder; }
    void SetTargetFolder(const QString& path) override { calls << QStringLiteral("Target ") + path; }
    bool GetEulaPath(QString& path, QString& format) override
    {
        path = eulaPath;
        format = eulaFormat;
        return !eulaPath.isEmpty();
    }

    QStringList calls;
    QString defaultFolder = QStringLiteral("/opt/Zintro");
    QString eulaPath;
    QString eulaFormat = QStringLiteral(".txt");
};

} // namespace pagestest
