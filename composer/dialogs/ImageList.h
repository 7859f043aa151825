// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

#include <cstdint>
#include <vector>

class ResourceChain;

// The images of PNG `id`, cut into pieces `width` pixels wide; pixels of `maskColour`
// (COLORREF) are transparent. None when no module holds the PNG.
std::vector<QIcon> LoadImageList(const ResourceChain& resources, std::uint32_t id, int width,
                                 std::uint32_t maskColour);
