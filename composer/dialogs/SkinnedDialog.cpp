// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/dialogs/SkinnedDialog.h"

#include "composer/app/ZintroApp.h"
#include "composer/controls/SkinnedButton.h"
#include "platform/resources/ResourceChain.h"
#include "platform/suite/BitmapButton.h"
#include "platform/suite/BitmapUtil.h"
#include "platform/suite/DialogBuilder.h"
#include "platform/suite/RtlHelper.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace {

// Builds a modal dialog from a template and paints a skin around it. The constructor creates the
// controls and connects OK and Cancel; setUpSkin, meant for derived classes, then grows the
// window, moves the listed controls and skins the two buttons, and DoModal runs the result. Texts,
// colours, resources and help all come from m_context, which is held by reference, so the
// DialogContext must outlive the dialog.
constexpr int kDialogColour = 3;
constexpr int kMaskColour = 27;

} // namespace

DialogContext DialogContext::of(CZintroApp& app)
{
    // Colours and direction are copied as they are now, while the resources and the help call
    // refer to app, which must outlive the context.
    return {app.resources(), app.GetColor(kDialogColour), app.GetColor(kMaskColour), g_bRightToLeft,
            app.profile(), [&app](unsigned context) { app.WinHelp(context); }};
}

SkinnedDialog::SkinnedDialog(const DialogContext& context, std::uint32_t templateId, unsigned helpContext,
                             QWidget* parent)
    : QDialog(parent), m_context(context), m_helpContext(helpContext),
      m_frame(context.rightToLeft, context.background)
{
    const ResourceModule* module = context.resources.moduleWith(restype::kDialog, templateId);
    if (const auto dialogTemplate = CRTLHelper::FlipDialog(module, templateId, context.rightToLeft)) {
        DialogBuilder::build(*dialogTemplate, *this);
        m_hasTemplate = true;
    }
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    if (auto* ok = qobject_cast<QAbstractButton*>(item(kIdOk)))
        connect(ok, &QAbstractButton::clicked, this, &QDialog::accept);
    if (auto* cancel = qobject_cast<QAbstractButton*>(item(kIdCancel)))
        connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
}

SkinnedDialog::~SkinnedDialog() = default;

int SkinnedDialog::DoModal()
{
    // Without its template the dialog would be an empty window, so it is not run. Below, any
    // result other than Accepted counts as Cancel.
    if (!m_hasTemplate)
        return kNotShown;
    return exec() == QDialog::Accepted ? kIdOk : kIdCancel;
}

QWidget* SkinnedDialog::item(int id) const
{
    return DialogBuilder::control(*this, id);
}

// A group box is neither label nor button and keeps its caption in the title property, which the
// last branch sets. An id without a control is ignored.
void SkinnedDialog::setItemText(int id, const QString& value) const
{
    QWidget* control = item(id);
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(value);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(value);
    else if (control)
        control->setProperty("title", value);
}

QString SkinnedDialog::text(std::uint32_t id) const
{
    return m_context.resources.string(id);
}

void SkinnedDialog::setOkEnabled(bool enable)
{
    if (QWidget* ok = item(kIdOk))
        ok->setEnabled(enable);
    // Null until setUpSkin has run; before that only the template's button carries the state.
    if (m_ok)
        m_ok->EnableButton(enable);
}

bool SkinnedDialog::isOkEnabled() const
{
    const QWidget* ok = item(kIdOk);
    return ok && ok->isEnabled();
}

void SkinnedDialog::setUpSkin(std::initializer_list<int> moved, const QString& okText, const QString& cancelText)
{
    m_frame.LoadSkin(m_context.resources);
    m_frame.GrowWindow(this);
    for (int id : moved)
        m_frame.MoveDlgItem(this, id, 1, 1);
    // Read before the buttons are replaced and applied to both afterwards, so an OK that was
    // disabled before setUpSkin stays disabled under its new face.
    const bool okEnabled = isOkEnabled();
    m_ok = ReplaceDialogButton(this, kIdOk, okText, m_context.resources);
    m_cancel = ReplaceDialogButton(this, kIdCancel, cancelText, m_context.resources);
    setOkEnabled(okEnabled);
}

QRect SkinnedDialog::innerRect() const
{
    QRect inner = rect();
    m_frame.AdjustClientRect(&inner);
    return inner;
}

void SkinnedDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The frame is drawn over the whole window first; the background then covers whatever it left
    // inside the band.
    m_frame.DrawFrame(painter, rect());
    painter.fillRect(innerRect(), QColor::fromRgb(CKBitmapUtil::toRgb(m_context.background)));
}

void SkinnedDialog::keyPressEvent(QKeyEvent* event)
{
    // An F1 that opens help stops here. Without a help function it goes on to QDialog like the
    // other keys.
    if (event->key() == Qt::Key_F1 && m_context.help) {
        m_context.help(m_helpContext);
        return;
    }
    QDialog::keyPressEvent(event);
}
