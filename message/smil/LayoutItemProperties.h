// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/smil/SmilTypes.h"

#include <QString>

// The properties a region and a root-layout share: id, title, skip-content and background colour.
class LayoutItemProperties {
public:
    // Null when not set.
    QString GetID() const { return m_id; }
    void SetID(const QString& id) { m_id = id; }
    QString GetTitle() const { return m_title; }
    void SetTitle(const QString& title) { m_title = title; }

    bool GetSkipContent() const { return m_skipContent; }
    void SetSkipContent(bool skip) { m_skipContent = skip; }

    // 0x00BBGGRR, or kColorNotSet.
    ColorRef GetBackgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(ColorRef color) { m_backgroundColor = color; }

protected:
    LayoutItemProperties() = default;
    ~LayoutItemProperties() = default;

private:
    QString m_id;
    QString m_title;
    bool m_skipContent = false;
    ColorRef m_backgroundColor = kColorNotSet;
};
