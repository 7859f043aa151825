// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/dialogs/ComposerConversionUi.h"

#include "composer/app/ZintroApp.h"
#include "composer/dialogs/ConvProgressDlg.h"
#include "composer/dialogs/OptionsSheet.h"
#include "message/document/ErrorReporting.h"

namespace {

// Connects the media converter to the composer's windows: settings sheet, progress dialog and
// error messages. The progress object owns its dialog and attaches the engine on construction,
// before run shows the window, so a conversion that ends in between is still noticed by the
// dialog. Its result and completion value are meaningful once run has returned.
class DialogProgress : public ConversionProgress {
public:
    explicit DialogProgress(const std::shared_ptr<engines::IConverterEngine>& engine)
    {
        m_dialog.AttachConverter(engine);
    }
    bool run() override { return m_dialog.DoModal() == QDialog::Accepted; }
    std::uint32_t result() const override { return m_dialog.GetResult(); }
    std::uint32_t completionValue() const override { return m_dialog.GetCompletionValue(); }

private:
    CConvProgressDlg m_dialog;
};

} // namespace

bool ComposerConversionUi::editSettings(Pages pages, std::uint32_t budget)
{
    // Without an application object the sheet opens with no parent window.
    const CZintroApp* app = zintroApp();
    COptionsSheet sheet(COptionsSheet::kCaption, app ? app->mainWindow() : nullptr, 0);
    // Pages and budget must be in place before the sheet runs modally.
    sheet.SetPages(pages.audio, pages.image, pages.video);
    sheet.SetSizeLimit(budget);
    return sheet.DoModal() == QDialog::Accepted;
}

std::unique_ptr<ConversionProgress>
ComposerConversionUi::attachProgress(const std::shared_ptr<engines::IConverterEngine>& engine)
{
    return std::make_unique<DialogProgress>(engine);
}

void ComposerConversionUi::showError(int result)
{
    // Without an application object the error is dropped silently.
    if (CZintroApp* app = zintroApp())
        ShowConversionError(*app, result);
}
