// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

// The dialogs that choose the page layout and the message content class. Each stores its own
// "use as default" choice in the profile. UI thread only.
class DocumentChoosers {
public:
    virtual ~DocumentChoosers() = default;

    // The chosen layout template (0 to 3); nothing on Cancel.
    virtual std::optional<int> chooseLayout() = 0;
    // The chosen content class (65535: none) among the classes from `minimum` upwards, with
    // `current` preselected; nothing on Cancel.
    virtual std::optional<std::int32_t> chooseMessageClass(std::int32_t current,
                                                           std::int32_t minimum) = 0;

protected:
    DocumentChoosers() = default;
    DocumentChoosers(const DocumentChoosers&) = default;
    DocumentChoosers& operator=(const DocumentChoosers&) = default;
};
