// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/engines/PhoneModelDatabase.h"

#include <QString>

#include <optional>
#include <vector>

namespace engines::internal {

struct PhoneModelEntry {
    QString model;
    std::vector<std::pair<QString, QString>> values; // key, value; keys unique
};

// The models of a data file's text; nothing when a line is malformed or a model or key repeats.
std::optional<std::vector<PhoneModelEntry>> parsePhoneModels(const QString& text);

class PhoneModelDatabaseObject final : public IPhoneModelDatabase, public IPhoneDeviceInfo {
public:
    void* queryInterface(const Guid& iid) override;

    HRESULT Initialize() override;
    HRESULT GetModelList(const QString& productKey, QStringList& models) override;
    HRESULT GetModelValue(const QString& model, const QString& key, QString& value) override;
    HRESULT GetDeviceValue(const QString& deviceId, const QString& key, std::uint32_t reserved,
                           QString& value) override;
    HRESULT SetManufacturer(const QString& name) override;

private:
    const PhoneModelEntry* find(const QString& model) const;

    std::optional<std::vector<PhoneModelEntry>> m_models;
};

} // namespace engines::internal
