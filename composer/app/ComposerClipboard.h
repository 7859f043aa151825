// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/document/DocumentClipboard.h"

// The document's clipboard on the desktop's: the private format registered at start-up, and
// the process id as this composer's sender id, which no other running composer shares.
// UI thread only.
class ComposerClipboard : public DocumentClipboard {
public:
    QString privateFormat() const override;
    std::uint32_t senderId() const override;
    bool setContents(const std::vector<std::pair<QString, QByteArray>>& formats) override;
    bool hasFormat(const QString& format) const override;
    std::optional<QByteArray> data(const QString& format) const override;
};
