// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/mms/MultipartFile.h"

#include <memory>
#include <vector>

// The ordered body parts of one message; owns them.
class CMultipartContainer {
public:
    void RemoveAll() { m_parts.clear(); }
    // Takes ownership; returns the new count, or 0 for a null part.
    int Add(std::unique_ptr<CMultipartFile> part);
    // The part at the running `index`, which then advances; past the end null and `index` -1.
    CMultipartFile* GetNext(int& index) const;
    int GetCount() const { return static_cast<int>(m_parts.size()); }

private:
    std::vector<std::unique_ptr<CMultipartFile>> m_parts;
};
