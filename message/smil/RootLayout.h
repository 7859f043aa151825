// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/smil/LayoutItemProperties.h"

#include <cstdint>

// The phone screen of a layout, in pixels.
class CRootLayout : public LayoutItemProperties {
public:
    std::int32_t GetWidth() const { return m_width; }
    void SetWidth(std::int32_t pixels) { m_width = pixels; }
    std::int32_t GetHeight() const { return m_height; }
    void SetHeight(std::int32_t pixels) { m_height = pixels; }

private:
    std::int32_t m_height = 0;
    std::int32_t m_width = 0;
};
