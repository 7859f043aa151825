// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The composer started in this process up to its main window, over a registry, phones and
// temporary folders of the test's own, with message boxes and small dialogs answered in place of
// the user.

#include "composer/app/ZintroApp.h"
#include "composer/views/MainDocumentTemplate.h"
#include "composer/views/MainFrame.h"
#include "platform/suite/MessageBoxTypes.h"
#include "tests/platform/connectivity/PhoneRoot.h"
#include "tests/platform/registry/RegistryRoot.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class CMMSController;

// The shipped phone models, named for as long as it lives; set it before a document reads them.
struct ShippedPhoneModels {
    ShippedPhoneModels();
    ~ShippedPhoneModels();
    ShippedPhoneModels(const ShippedPhoneModels&) = delete;
    ShippedPhoneModels& operator=(const ShippedPhoneModels&) = delete;
};

class MainFrameFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Start-up as the program runs it, with `arguments` after the program name.
    void start(const QStringList& arguments = {}, bool rightToLeft = false);
    // Exit as the program runs it; start() may follow.
    void stop();
    CMainFrame* frame() const { return documentTemplate ? documentTemplate->frame() : nullptr; }
    CMMSController& document() const;

    // A file of the test's own folder.
    QString writeFile(const QString& name, const QByteArray& bytes = "x");
    // Writes the frame's picture under build/test-output/composer/.
    void screenshot(const QString& name);

    ShippedPhoneModels models;
    RegistryRoot registryRoot;
    PhoneRoot phones;
    QTemporaryDir temp;
    QTemporaryDir files;
    QStringList boxes;
    mb::Answer answer = mb::No;
    // Answers the application's small dialogs; empty: every one is cancelled.
    std::function<int(QDialog&)> modal;
    // The desktop registration the composer uses; null: its own.
    ShellRegistration* shell = nullptr;
    std::unique_ptr<CZintroApp> app;
    MainDocumentTemplate* documentTemplate = nullptr;
};
