// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A started application object over a registry of the test's own, with the language and
// graphics modules the build makes, and message boxes answered in place of the user.

#include "composer/app/ZintroApp.h"
#include "platform/suite/MessageBoxTypes.h"
#include "tests/platform/registry/RegistryRoot.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes `widget`'s picture under build/test-output/dialogs/ as `name`.png.
    static QImage screenshot(QWidget& widget, const QString& name);

    RegistryRoot m_registry;
    QTemporaryDir m_temp;
    std::unique_ptr<CZintroApp> m_app;
    std::vector<MessageBoxRequest> m_boxes;
};
