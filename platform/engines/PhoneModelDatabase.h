// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The phone-model database: which phone models take messages, and how large a message may be.
// Its data is a text file of ours (resources/phones/PhoneModels.txt): one section per model,
//
//   [<model>]
//   MPAPI_MSGServer=1       1: the model is offered for sending messages
//   PhoneType=1             0: takes a message of any size; 1: up to MMSMaxSize; other: none
//   MMSMaxSize=307200       bytes
//   Products=ZN             products that offer the model, separated by ';'
//
// The file is the one ZINTRO_PHONE_MODELS names, else "PhoneModels.txt" beside the program.
// Every value is handed out as text; model names and keys are compared without regard to case.

#include "platform/engines/Com.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace engines {

// A model, key or device that the database does not know.
inline constexpr HRESULT E_NOTFOUND = static_cast<HRESULT>(0x80070490u);

class IPhoneModelDatabase : public virtual IUnknown {
public:
    static constexpr Guid kIid = Guid::fromString("{5b3947e6-2760-4f4c-97be-939267cd07ea}");

    // Reads the data file; E_FAIL when it is missing or malformed. Every other call gives
    // E_UNEXPECTED until this has succeeded.
    virtual HRESULT Initialize() = 0;
    // Every model (an empty `productKey`), or the models that the product offers; file order.
    virtual HRESULT GetModelList(const QString& productKey, QStringList& models) = 0;
    virtual HRESULT GetModelValue(const QString& model, const QString& key, QString& value) = 0;
};

// Values of a connected phone, and the manufacturer whose product asks.
class IPhoneDeviceInfo : public virtual IUnknown {
public:
    static constexpr Guid kIid = Guid::fromString("{18cac2b1-36f4-4ae3-b7d5-81897c5eb5e0}");

    // Only the key "Model" is known. `reserved` is 0.
    virtual HRESULT GetDeviceValue(const QString& deviceId, const QString& key,
                                   std::uint32_t reserved, QString& value) = 0;
    virtual HRESULT SetManufacturer(const QString& name) = 0;
};

} // namespace engines
