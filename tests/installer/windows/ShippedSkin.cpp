// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/installer/windows/ShippedSkin.h"

#include "installer/config/InstallerObjects.h"
#include "tests/support/TestFiles.h"

#include <QFile>

namespace windowstest {

ShippedSkin::ShippedSkin()
{
    // The same tests run once more over the real bundle, whose archive order decides which item
    // a name finds.
    const QString bundle = qEnvironmentVariable("ZINTRO_TEST_SKIN_BUNDLE");
    // That run's screenshots go beside the others, not over them.
    if (!bundle.isEmpty())
        qputenv("ZINTRO_TEST_OUTPUT_DIR", ZINTRO_TEST_OUTPUT_DIR "/bundle");
    m_ready = bundle.isEmpty() ? openLooseFiles() : m_reader.Open(bundle, nullptr) == PayloadResult::Ok;
    m_resources = std::make_unique<CResourceManager>(&m_reader);
    m_ready = m_ready && m_resources->LoadSkin() == ResourceResult::Ok;
    SetResources(m_resources.get());
}

bool ShippedSkin::openLooseFiles()
{
    const QString graphic = m_dir.filePath(QStringLiteral("Resources/Graphic"));
    QFile program(m_dir.filePath(QStringLiteral("installer")));
    const bool laidOut = m_dir.isValid() && program.open(QIODevice::WriteOnly) && program.write("no payload") > 0
        && testsupport::copyTree(QStringLiteral(ZINTRO_PAYLOAD_SOURCE_DIR), m_dir.path())
        && testsupport::copyTree(QStringLiteral(ZINTRO_SKIN_DIR), graphic)
        && QFile::copy(QStringLiteral(ZINTRO_INSTALLER_FONT), graphic + QStringLiteral("/KVXFT.TTF"));
    program.close();
    return laidOut && m_reader.Open(program.fileName(), nullptr) == PayloadResult::NoPayload;
}

ShippedSkin::~ShippedSkin()
{
    SetResources(nullptr);
}

} // namespace windowstest
