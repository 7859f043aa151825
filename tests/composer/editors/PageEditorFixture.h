// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A started application with the build's modules, a message document over fakes that shares
// the application's temporary folder, and the page editor as the document's editing window.

#include "composer/editors/PageEditorDlg.h"
#include "tests/composer/dialogs/AppFixture.h"
#include "tests/message/document/EditingFixture.h"

#include <functional>
#include <memory>

namespace pageeditortest {

class PageEditorFixture : public AppFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the document's EditPage on `page` (a new page for null); `edit` gets the dialog once
    // it is set up and decides how it ends (accept(), reject(), or nothing: Cancel).
    bool editPage(CElement* page, const std::function<void(CPageEditorDlg&)>& edit);
    // The same through the dialog's own modal loop, `edit` running inside it.
    bool editPageModally(CElement* page, const std::function<void(CPageEditorDlg&)>& edit);
    virtual PageEditorServices services();
    QString input(const QString& name, const QByteArray& bytes) const;
    QString tempFolder() const { return m_app->GetTempFolder(); }
    static QImage screenshot(QWidget& widget, const QString& name);
    CElement* firstPage() const;

    QTemporaryDir m_inputs;
    std::unique_ptr<doctest::FakeWindows> m_windows;
    doctest::FakeEditing m_editing;
    conversionfakes::RecordingUi m_conversion;
    std::unique_ptr<CMMSController> m_document;
    std::int32_t m_savedClass = 0;
};

} // namespace pageeditortest
