// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/config/ResourceManager.h"
#include "installer/payload/PayloadReader.h"

#include <QTemporaryDir>

#include <memory>

namespace windowstest {

// The shipped payload resources (language files, Skin.icf, the drawn skin and the font) laid
// out as loose files beside a program without a payload, or the real bundle named by
// ZINTRO_TEST_SKIN_BUNDLE, with a resource manager over them published through SetResources for
// as long as the object lives.
class ShippedSkin {
public:
    ShippedSkin();
    ~ShippedSkin();

    bool isReady() const { return m_ready; }
    CResourceManager& resources() { return *m_resources; }
    QString folder() const { return m_dir.path(); }

private:
    bool openLooseFiles();

    QTemporaryDir m_dir;
    CPayloadReader m_reader;
    std::unique_ptr<CResourceManager> m_resources;
    bool m_ready = false;
};

} // namespace windowstest
