// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "composer/dialogs/SkinnedDialog.h"
#include "message/document/DocumentChoosers.h"

#include <functional>

class QWidget;

// The document's layout and class choosers, as the composer's dialogs. UI thread only.
class DialogChoosers : public DocumentChoosers {
public:
    // `context` must outlive the choosers; `parent` owns the dialogs while they show.
    // `runModal` shows a dialog (the application's runModal).
    DialogChoosers(const DialogContext& context, QWidget* parent, std::function<int(QDialog&)> runModal);

    std::optional<int> chooseLayout() override;
    std::optional<std::int32_t> chooseMessageClass(std::int32_t current, std::int32_t minimum) override;

private:
    bool accepted(SkinnedDialog& dialog) const;

    const DialogContext& m_context;
    QWidget* m_parent;
    std::function<int(QDialog&)> m_runModal;
};
