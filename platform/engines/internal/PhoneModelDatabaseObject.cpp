// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engines/internal/PhoneModelDatabaseObject.h"

#include "platform/phones/PhoneFolders.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>

namespace engines::internal {

namespace {

// The file lists a few hundred models at most; anything far larger is not ours.
constexpr qint64 kMaxFileBytes = 1024 * 1024;
const QString kProductsKey = QStringLiteral("Products");
// The one key that GetDeviceValue() answers.
const QString kModelKey = QStringLiteral("Model");

// The environment variable, when set, wins over the file beside the program.
QString dataFilePath()
{
    const QString configured = qEnvironmentVariable("ZINTRO_PHONE_MODELS");
    if (!configured.isEmpty())
        return configured;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/PhoneModels.txt");
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The pointer leads into the entry and holds until the entry's values change.
const QString* valueOf(const PhoneModelEntry& entry, const QString& key)
{
    for (const auto& [name, value] : entry.values) {
        if (sameName(name, key))
            return &value;
    }
    return nullptr;
}

// The list is separated by semicolons, with spaces and case ignored: "A; b ;" offers A and B. An
// entry without the key belongs to no product, yet GetModelList() shows it when no product is
// asked for.
bool offeredBy(const PhoneModelEntry& entry, const QString& product)
{
    const QString* products = valueOf(entry, kProductsKey);
    if (!products)
        return false;
    const QStringList names = products->split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return std::any_of(names.begin(), names.end(),
                       [&](const QString& name) { return sameName(name.trimmed(), product); });
}

} // namespace

// Reads "[model]" headings, each followed by its "key=value" lines. One bad line rejects the whole
// text, while a text without models gives an empty list rather than null.
std::optional<std::vector<PhoneModelEntry>> parsePhoneModels(const QString& text)
{
    std::vector<PhoneModelEntry> models;
    for (const QString& rawLine : text.split(QLatin1Char('\n'))) {
        // This also takes off the carriage return of Windows line ends.
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Cuts the first and last characters unseen; the check below makes sure that the last
            // was a bracket. "[ X1 ]" gives "X1".
            const QString model = line.mid(1, line.size() - 2).trimmed();
            const bool repeated = std::any_of(models.begin(), models.end(),
                                              [&](const PhoneModelEntry& e) { return sameName(e.model, model); });
            if (!line.endsWith(QLatin1Char(']')) || model.isEmpty() || repeated)
                return std::nullopt;
            models.push_back({model, {}});
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // A value needs a heading above it and a key before the equals sign; a missing sign gives
        // -1 and is refused as well.
        if (models.empty() || equals <= 0)
            return std::nullopt;
        const QString key = line.left(equals).trimmed();
        if (valueOf(models.back(), key))
            return std::nullopt;
        // Only the first equals sign divides the line: "a=b=c" is key a with value "b=c". An empty
        // value is kept.
        models.back().values.emplace_back(key, line.mid(equals + 1).trimmed());
    }
    return models;
}

// The two interfaces are separate bases with addresses of their own, so the cast must come before
// the pointer turns into void*.
void* PhoneModelDatabaseObject::queryInterface(const Guid& iid)
{
    if (iid == IUnknown::kIid || iid == IPhoneModelDatabase::kIid)
        return static_cast<IPhoneModelDatabase*>(this);
    if (iid == IPhoneDeviceInfo::kIid)
        return static_cast<IPhoneDeviceInfo*>(this);
    return nullptr;
}

// The lookups return E_UNEXPECTED until this has succeeded. When called again, a file that cannot
// be opened or is too large leaves the earlier models in place, but one that does not parse drops
// them.
HRESULT PhoneModelDatabaseObject::Initialize()
{
    QFile file(dataFilePath());
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
        return E_FAIL;
    m_models = parsePhoneModels(QString::fromUtf8(file.readAll()));
    return m_models ? S_OK : E_FAIL;
}

// Needs m_models to be set; the caller checks that. The pointer holds until the next Initialize().
const PhoneModelEntry* PhoneModelDatabaseObject::find(const QString& model) const
{
    const auto found = std::find_if(m_models->begin(), m_models->end(),
                                    [&](const PhoneModelEntry& e) { return sameName(e.model, model); });
    return found == m_models->end() ? nullptr : &*found;
}

// Gives the models in file order; an empty product key asks for all of them.
HRESULT PhoneModelDatabaseObject::GetModelList(const QString& productKey, QStringList& models)
{
    models.clear();
    if (!m_models)
        return E_UNEXPECTED;
    for (const PhoneModelEntry& entry : *m_models) {
        if (productKey.isEmpty() || offeredBy(entry, productKey))
            models << entry.model;
    }
    return S_OK;
}

HRESULT PhoneModelDatabaseObject::GetModelValue(const QString& model, const QString& key, QString& value)
{
    value.clear();
    if (!m_models)
        return E_UNEXPECTED;
    const PhoneModelEntry* entry = find(model);
    // An unknown model and an unknown key end in the same E_NOTFOUND.
    const QString* found = entry ? valueOf(*entry, key) : nullptr;
    if (!found)
        return E_NOTFOUND;
    value = *found;
    return S_OK;
}

// The model comes from the phone's folder, not from the table, but the table must be loaded all
// the same.
HRESULT PhoneModelDatabaseObject::GetDeviceValue(const QString& deviceId, const QString& key,
                                                 std::uint32_t /*reserved*/, QString& value)
{
    value.clear();
    if (!m_models)
        return E_UNEXPECTED;
    if (!sameName(key, kModelKey))
        return E_NOTFOUND;
    const auto model = phonefolders::phoneModel(deviceId);
    if (!model)
        return E_NOTFOUND;
    value = *model;
    return S_OK;
}

// One data file serves every manufacturer's product, so the name only has to be given.
HRESULT PhoneModelDatabaseObject::SetManufacturer(const QString& name)
{
    return name.isEmpty() ? E_INVALIDARG : S_OK;
}

} // namespace engines::internal
