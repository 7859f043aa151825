// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>

// What the document takes from the application besides its windows: the per-run temporary
// folder, the profile's "Settings\" values, the conversion settings' picture switch and the skin.
// UI thread only.
class DocumentEnvironment {
public:
    virtual ~DocumentEnvironment() = default;

    // The temporary folder with a trailing separator, made on first use; empty when it cannot
    // be made (then nothing may be written "into" it).
    virtual QString temporaryFolder() = 0;
    // An integer of the profile's "Settings\" section, or `defaultValue`.
    virtual int settingsInt(const QString& entry, int defaultValue) const = 0;
    // The conversion setting "Img_Shrink".
    virtual void setImageShrink(bool shrink) = 0;
    // Skin bitmap `id` of the graphics module, with its transparency; null when it has none.
    virtual QImage skinBitmap(std::uint32_t id) const = 0;

protected:
    DocumentEnvironment() = default;
    DocumentEnvironment(const DocumentEnvironment&) = default;
    DocumentEnvironment& operator=(const DocumentEnvironment&) = default;
};
