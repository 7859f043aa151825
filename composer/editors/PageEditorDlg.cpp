// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/editors/PageEditorDlg.h"

#include "composer/app/ZintroApp.h"
#include "composer/controls/BmpButton.h"
#include "composer/controls/DialogSkin.h"
#include "composer/controls/SkinnedButton.h"
#include "composer/dialogs/internal/DialogResources.h"
#include "message/document/MMSController.h"
#include "platform/engines/ConverterEngine.h"
#include "platform/engines/EngineFactory.h"
#include "platform/suite/BitmapButton.h"
#include "platform/suite/DialogBuilder.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPainter>

namespace {

// Runs the page editor as a modal dialog around one editor window. EditPage passes on the page,
// the document and its engines before DoModal builds the controls, because building the editor
// window reads them. Tool bar commands go to the editor, which signals back which buttons may be
// used. OK first prepares the media and then writes the page. Distances measured while building
// are used again at each resize.
constexpr std::uint32_t kTemplate = 170;
constexpr std::uint32_t kCaption = 61308;
constexpr std::uint32_t kOkText = 61301;
constexpr std::uint32_t kCancelText = 61262;
constexpr unsigned kHelpContext = 2001;
constexpr int kBackgroundColour = 3;

struct ToolButton {
    unsigned command;
    std::uint32_t tip;
    std::array<std::uint32_t, 4> pictures; // normal, pressed, hover, disabled
};

// In the order they stand on the tool bar; remove stands apart after a gap.
constexpr std::array<ToolButton, 5> kToolButtons{{
    {CPageEditorWnd::kText, 61353, {263, 265, 264, 251}},
    {CPageEditorWnd::kSound, 61354, {266, 253, 252, 254}},
    {CPageEditorWnd::kPicture, 61355, {259, 261, 260, 262}},
    {CPageEditorWnd::kVideo, 61356, {255, 257, 256, 258}},
    {CPageEditorWnd::kRemove, 61357, {204, 206, 205, 200}},
}};
constexpr int kToolBarGap = 4;

QWidget* controlOf(const QDialog& dialog, int id)
{
    return DialogBuilder::control(dialog, id);
}

} // namespace

CPageEditorDlg::CPageEditorDlg(PageEditorServices services, QWidget* parent)
    : QDialog(parent), m_editor(new CPageEditorWnd(std::move(services)))
{
    m_editor->setParent(this);
    // The editor exists from here on, so the setters can reach it before OnInitDialog; its Create
    // shows it once it has a place.
    m_editor->hide();
    connect(m_editor, &CPageEditorWnd::enableToolButton, this, &CPageEditorDlg::EnableToolButton);
    connect(m_editor, &CPageEditorWnd::cancelRequested, this, &QDialog::reject);
}

CPageEditorDlg::~CPageEditorDlg()
{
    // While the dialog is still whole: the editor's last focus changes reach a living dialog.
    delete m_editor;
}

bool CPageEditorDlg::OnInitDialog()
{
    // A second call builds nothing and repeats the first outcome, so DoModal may follow an earlier
    // call.
    if (m_initialised)
        return m_editorCreated;
    m_initialised = true;
    if (const auto t = dialogTemplate(kTemplate))
        DialogBuilder::build(*t, *this);
    setWindowTitle(dialogText(kCaption));
    setSizeGripEnabled(true);
    m_skin = std::make_unique<DialogSkin>(g_bRightToLeft, dialogResources(), dialogBackground());
    m_skin->attach(this);
    for (int id : {int(kPlaceholder), int(kOk), int(kCancel)})
        m_skin->moveOutOfBand(this, id);

    QWidget* placeholder = controlOf(*this, kPlaceholder);
    QWidget* ok = controlOf(*this, kOk);
    QWidget* cancel = controlOf(*this, kCancel);
    // The layout below starts from these three controls; without them DoModal returns kNoEditor
    // and the event loop is not entered.
    if (!placeholder || !ok || !cancel)
        return false;
    placeholder->hide();
    QRect area = placeholder->geometry();
    // The buttons must exist before the editor's Create, which already emits enableToolButton;
    // EnableToolButton drops a command that has no button yet.
    CreateToolBar(area);
    const int toolBarHeight = m_toolButtons[0] ? m_toolButtons[0]->height() + kToolBarGap : 0;
    area.setTop(area.top() + toolBarHeight);

    m_editor->Create(this, area.topLeft());
    m_editorCreated = true;
    const QSize editorSize = m_editor->size();
    // The height follows the editor both ways, the width only grows. An area of 300 by 200 and an
    // editor of 264 by 250 make the dialog 50 higher and no wider, with the editor centred 18
    // pixels in.
    const int grownHeight = editorSize.height() - area.height();
    const int grownWidth = std::max(0, editorSize.width() - area.width());
    resize(width() + grownWidth, height() + grownHeight);
    const int room = area.width() + grownWidth;
    m_editor->move(area.left() + (room - editorSize.width()) / 2, area.top());
    for (QWidget* button : {ok, cancel})
        button->move(button->x() + (g_bRightToLeft ? 0 : grownWidth), button->y() + grownHeight);
    // QRect::right() and bottom() name the last pixel inside, hence the extra 1. resizeEvent takes
    // these margins off the dialog's rectangle to get the editor's new one.
    m_editorMargins = QMargins(m_editor->x(), m_editor->y(), width() - m_editor->geometry().right() - 1,
                               height() - m_editor->geometry().bottom() - 1);

    connect(qobject_cast<QAbstractButton*>(ok), &QAbstractButton::clicked, this, &QDialog::accept);
    connect(qobject_cast<QAbstractButton*>(cancel), &QAbstractButton::clicked, this, &QDialog::reject);
    m_okButton = ReplaceDialogButton(this, kOk, dialogText(kOkText), dialogResources());
    m_cancelButton = ReplaceDialogButton(this, kCancel, dialogText(kCancelText), dialogResources());
    setMinimumSize(size());
    // Measures a button's top left corner from the bottom and from the right edge, or from the
    // left edge in a right-to-left dialog; resizeEvent reverses this.
    const auto fromCorner = [this](const QWidget* button) {
        const int x = g_bRightToLeft ? button->x() : width() - button->x();
        return QPoint(x, height() - button->y());
    };
    m_okFromCorner = fromCorner(m_okButton ? static_cast<QWidget*>(m_okButton.get()) : ok);
    m_cancelFromCorner = fromCorner(m_cancelButton ? static_cast<QWidget*>(m_cancelButton.get()) : cancel);
    return true;
}

void CPageEditorDlg::CreateToolBar(QRect area)
{
    const CZintroApp* app = zintroApp();
    const ResourceModule* graphics = app ? app->graphicsModule() : nullptr;
    const std::uint32_t background = app ? app->GetColor(kBackgroundColour) : 0;
    int offset = 0;
    for (std::size_t i = 0; i < kToolButtons.size(); ++i) {
        const ToolButton& tool = kToolButtons[i];
        auto* button = new CBmpButton();
        button->LoadBitmaps(graphics, tool.pictures[0], 0, tool.pictures[1], 0, background, tool.pictures[2],
                            tool.pictures[3]);
        // Created 1 by 1; the width read after Create is the one the row is laid out with.
        button->Create(this, tool.command, QRect(area.topLeft(), QSize(1, 1)));
        const int step = button->width();
        // With buttons 30 wide the first four start at 0, 30, 60 and 90, and remove at 150.
        if (tool.command == CPageEditorWnd::kRemove)
            offset += step; // a gap of one button
        // Right to left, the row starts at the area's right edge and each button goes one width
        // further left.
        const int x = g_bRightToLeft ? area.right() + 1 - offset - step : area.left() + offset;
        button->move(x, area.top());
        offset += step;
        button->setToolTip(dialogText(tool.tip));
        // Remove stays off until the editor reports a focused slot that can be emptied.
        button->Enable(tool.command != CPageEditorWnd::kRemove);
        connect(button, &CBmpButton::command, m_editor, &CPageEditorWnd::OnCommand);
        m_toolButtons[i] = button;
    }
}

// Relies on kToolButtons and m_toolButtons sharing their indices. Null for an unknown command and
// for a button not made yet.
CBmpButton* CPageEditorDlg::toolButton(unsigned command) const
{
    for (std::size_t i = 0; i < kToolButtons.size(); ++i) {
        if (kToolButtons[i].command == command)
            return m_toolButtons[i];
    }
    return nullptr;
}

void CPageEditorDlg::EnableToolButton(unsigned command, bool enable)
{
    if (CBmpButton* button = toolButton(command))
        button->Enable(enable);
}

int CPageEditorDlg::DoModal()
{
    if (!OnInitDialog())
        return kNoEditor;
    // Qt's Rejected is 0, so it is mapped to the 2 that callers expect for Cancel.
    return exec() == QDialog::Accepted ? 1 : 2;
}

void CPageEditorDlg::accept()
{
    // ApplyToPage writes the state that PrepareMedia completes, so the order is fixed.
    if (!m_editor->PrepareMedia())
        return;
    m_editor->ApplyToPage();
    QDialog::accept();
}

void CPageEditorDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_skin)
        m_skin->paint(painter, rect());
}

void CPageEditorDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Until the editor window is made there are no measured margins to place it by.
    if (!m_editorCreated)
        return;
    const auto place = [this](QWidget* button, QPoint fromCorner) {
        // A button 100 from the right and 40 from the bottom of a 500 by 400 dialog goes to (400,
        // 360).
        if (button)
            button->move(g_bRightToLeft ? fromCorner.x() : width() - fromCorner.x(), height() - fromCorner.y());
    };
    place(m_okButton.get(), m_okFromCorner);
    place(m_cancelButton.get(), m_cancelFromCorner);
    m_editor->setGeometry(rect().marginsRemoved(m_editorMargins));
}

void CPageEditorDlg::keyPressEvent(QKeyEvent* event)
{
    // Other keys go on to QDialog, which handles Escape and Enter.
    if (!openHelpOnF1(*event, kHelpContext))
        QDialog::keyPressEvent(event);
}

bool CPageEditorDlg::EditPage(CElement& page, CMMSController& document, QWidget* parent, PageEditorServices services)
{
    // An engine supplied by the caller is kept. When none can be created the dialog still opens,
    // with a null converter engine.
    if (!services.converterEngine) {
        std::shared_ptr<engines::IUnknown> object;
        if (!engines::failed(engines::createInstance(engines::CLSID_ConverterEngine, object)))
            services.converterEngine = engines::interfaceCast<engines::IConverterEngine>(object);
    }
    CPageEditorDlg dialog(std::move(services), parent);
    dialog.SetPage(&page);
    dialog.SetDocument(&document);
    dialog.SetAudioModules(&document.GetEngineClient(1), &document.GetEngineClient(4));
    dialog.SetVisualModule(&document.GetEngineClient(2));
    dialog.SetVisualModule2(&document.GetEngineClient(1));
    return dialog.DoModal() == 1;
}
