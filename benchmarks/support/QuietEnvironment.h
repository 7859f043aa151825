// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/document/DocumentEnvironment.h"
#include "message/document/UserInterface.h"

#include <QImage>
#include <QString>

namespace benchsupport {

// A document's surroundings that never wait for anybody: texts are their ids, every message box
// is answered OK, settings keep their defaults, and temporary files go to `folder`.
class QuietEnvironment : public UserInterface, public DocumentEnvironment {
public:
    explicit QuietEnvironment(QString folder) : m_folder(std::move(folder)) {}
    QString text(std::uint32_t id) const override { return QString::number(id); }
    int messageBox(const QString&, unsigned, unsigned) override { return mb::Ok; }
    QString temporaryFolder() override { return m_folder; }
    int settingsInt(const QString&, int defaultValue) const override { return defaultValue; }
    void setImageShrink(bool) override {}
    QImage skinBitmap(std::uint32_t) const override { return {}; }

private:
    QString m_folder;
};

} // namespace benchsupport
