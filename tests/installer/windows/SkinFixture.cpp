// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/installer/windows/SkinFixture.h"

#include "installer/config/InstallerObjects.h"
#include "installer/windows/Window.h"
#include "tests/installer/config/ConfigurationText.h"

namespace windowstest {

// Loads the English texts into the shipped skin before each test, lets a test publish a parsed
// configuration, and withdraws that configuration afterwards while the fixture still owns it.
void SkinFixture::SetUp()
{
    ASSERT_TRUE(m_skin.isReady());
    ASSERT_EQ(m_skin.resources().LoadLanguage(LanguageFileName(QStringLiteral("eng-us"))), ResourceResult::Ok);
}

void SkinFixture::TearDown()
{
    SetConfiguration(nullptr);
    g_bLayoutRTL = false;
}

void SkinFixture::configureText(const QString& text)
{
    m_configuration = configtest::parsedConfiguration(text);
    SetConfiguration(m_configuration.get());
}

} // namespace windowstest
