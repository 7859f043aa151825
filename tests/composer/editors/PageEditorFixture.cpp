// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/composer/editors/PageEditorFixture.h"

#include "message/media/ConversionSettings.h"
#include "message/smil/EditorCapability.h"
#include "message/smil/SmilBody.h"
#include "platform/engines/ConverterEngine.h"
#include "platform/engines/EngineFactory.h"
#include "tests/support/TestPaths.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace pageeditortest {

// Runs the page editor as the document's editing window, so a test enters through the document's
// EditPage. SetUp builds the document over fakes; editPage and editPageModally then put a callback
// into m_editing that opens the dialog, passes it to the test's lambda and reports whether it was
// accepted. The first shows the dialog without a loop of its own, the second goes through
// CPageEditorDlg::EditPage. Content class and conversion settings are shared by the whole process,
// so SetUp saves or resets them and TearDown puts them back.
void PageEditorFixture::SetUp()
{
    AppFixture::SetUp();
    ASSERT_TRUE(m_inputs.isValid());
    m_savedClass = CEditorCapability::Current().GetContentClass();
    ConversionSettings::Current() = ConversionSettings();
    m_windows = std::make_unique<doctest::FakeWindows>(m_app->GetTempFolder());
    m_windows->layoutChoice = 0;
    DocumentServices documentServices = m_windows->services();
    documentServices.editing = &m_editing;
    documentServices.conversion = &m_conversion;
    m_document = std::make_unique<CMMSController>(documentServices);
    ASSERT_TRUE(m_document->OnNewDocument());
    CEditorCapability::Current().SetContentClass(std::int32_t(ContentClass::VideoRich));
}

void PageEditorFixture::TearDown()
{
    // The document goes first, while the application and the fakes it points to still exist.
    m_document.reset();
    ConversionSettings::Current() = ConversionSettings();
    CEditorCapability::Current().SetContentClass(m_savedClass);
    AppFixture::TearDown();
}

PageEditorServices PageEditorFixture::services()
{
    PageEditorServices services;
    std::shared_ptr<engines::IUnknown> object;
    engines::createInstance(engines::CLSID_ConverterEngine, object);
    services.converterEngine = engines::interfaceCast<engines::IConverterEngine>(object);
    services.conversion = &m_conversion;
    // An empty name means Cancel, so a command that asks for a file changes nothing unless a test
    // overrides this.
    services.chooseFile = [](const QString&, int) { return QString(); };
    return services;
}

bool PageEditorFixture::editPage(CElement* page, const std::function<void(CPageEditorDlg&)>& edit)
{
    // The callback stays installed after the call, so it holds its own copy of the lambda.
    m_editing.pageEditor = [this, edit](CElement& edited, CMMSController& document) {
        CPageEditorDlg dialog(services());
        dialog.SetPage(&edited);
        dialog.SetDocument(&document);
        dialog.SetAudioModules(&document.GetEngineClient(1), &document.GetEngineClient(4));
        dialog.SetVisualModule(&document.GetEngineClient(2));
        dialog.SetVisualModule2(&document.GetEngineClient(1));
        // Page, document and modules have to be set before this call. If it fails, the lambda
        // never runs and the session counts as cancelled.
        if (!dialog.OnInitDialog())
            return false;
        dialog.show();
        dialog.activateWindow();
        // Focus checks need an active window. The failure is only recorded, as a fatal assertion
        // cannot leave a lambda that returns a value.
        if (!QTest::qWaitForWindowActive(&dialog))
            ADD_FAILURE() << "the page editor did not become active";
        edit(dialog);
        return dialog.result() == QDialog::Accepted;
    };
    return m_document->EditPage(page);
}

bool PageEditorFixture::editPageModally(CElement* page, const std::function<void(CPageEditorDlg&)>& edit)
{
    m_editing.pageEditor = [this, edit](CElement& edited, CMMSController& document) {
        // Queued before the dialog exists and run by its modal loop, when it is the active modal
        // widget.
        QTimer::singleShot(0, [edit] {
            auto* dialog = qobject_cast<CPageEditorDlg*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog) << "the page editor runs modally";
            edit(*dialog);
            // A lambda that returns early, for example on a failed assertion, would otherwise
            // leave the modal loop waiting.
            if (dialog->isVisible())
                dialog->reject();
        });
        return CPageEditorDlg::EditPage(edited, document, nullptr, services());
    };
    return m_document->EditPage(page);
}

QString PageEditorFixture::input(const QString& name, const QByteArray& bytes) const
{
    const QString path = QDir(m_inputs.path()).filePath(name);
    doctest::writeFile(path, bytes);
    return path;
}

QImage PageEditorFixture::screenshot(QWidget& widget, const QString& name)
{
    const QImage image = widget.grab().toImage();
    image.save(testsupport::outputPath(QStringLiteral("editors/") + name + QStringLiteral(".png")));
    return image;
}

CElement* PageEditorFixture::firstPage() const
{
    const CSmilBody* body = m_document->GetBody();
    // Null for an empty document; passed on to editPage, that would ask for a new page.
    return body && body->GetCount() ? body->GetAt(0) : nullptr;
}

} // namespace pageeditortest
