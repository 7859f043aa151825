// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/config/Configuration.h"
#include "tests/installer/windows/ShippedSkin.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace windowstest {

// The shipped skin with the English texts, and a configuration the test gives as text. After
// each test no configuration is published and the layout reads left to right again.
class SkinFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Parses `text` as Configuration.icf and publishes it through SetConfiguration.
    void configureText(const QString& text);

    ShippedSkin m_skin;
    std::unique_ptr<CConfiguration> m_configuration;
};

} // namespace windowstest
