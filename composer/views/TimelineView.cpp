// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/views/TimelineView.h"

#include "composer/app/ColorLoader.h"
#include "composer/app/ZintroApp.h"
#include "composer/views/Commands.h"
#include "message/document/MMSController.h"
#include "message/mms/MMSHeader.h"
#include "message/smil/EditorCapability.h"
#include "platform/suite/BitmapUtil.h"
#include "platform/suite/KFileDialog.h"
#include "platform/suite/RecipientText.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>

namespace {

// Geometry of the view, in pixels of its client area.
constexpr int kMargin = 12;
// The label band ends at 162 and so runs 12 pixels under the fields, which start at 150. Child
// widgets paint over the view, so a label that is too long disappears behind its field.
constexpr int kFieldLeft = 150;
constexpr int kLabelRight = 162;
constexpr int kFieldHeight = 25;
constexpr int kMaxFieldHeight = 55;
constexpr int kFieldGap = 5;
constexpr int kSubjectGap = 16;
// Measured from the same bottom edge as kSubjectGap, not from the subject: 16 + 25 for the subject
// field is 41, which leaves 12 pixels, one margin, above the timeline. Changing the subject's gap
// or height means changing this too.
constexpr int kTimelineGap = 53;

constexpr int kBackgroundColour = 3;
constexpr int kEditableColour = 29;
constexpr int kLabelColour = 31;

constexpr std::uint32_t kSubjectLabel = 61250;
constexpr std::uint32_t kSubjectPrompt = 61251;
constexpr std::uint32_t kFromLabel = 61311;
constexpr std::uint32_t kToLabel = 61312;
constexpr std::uint32_t kCcLabel = 61313;
constexpr std::uint32_t kMessageExtension = 61247;
constexpr std::uint32_t kFilterFirst = 61363;
constexpr std::uint32_t kFilterMessages = 61362;
constexpr std::uint32_t kFilterAll = 61361;

constexpr int kTabWidth = 8;

// `next` takes the index by reference and moves it on itself; the loop ends at the first empty
// optional. A header without such addresses gives an empty string, which fillFields relies on to
// hide the To and Cc fields.
QString joined(const CMMSHeader& header, std::optional<QString> (CMMSHeader::*next)(int&) const)
{
    QStringList addresses;
    int index = 0;
    while (const auto address = (header.*next)(index))
        addresses << *address;
    return addresses.join(u';');
}

QPlainTextEdit* makeAddressField(QWidget* parent)
{
    auto* field = new QPlainTextEdit(parent);
    field->setReadOnly(true);
    field->setFrameStyle(QFrame::Box | QFrame::Plain);
    field->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Click focus keeps the field out of the tab order while its text can still be selected and
    // copied.
    field->setFocusPolicy(Qt::ClickFocus);
    field->hide();
    return field;
}

// The height a read-only address field asks for at `width`: its text, within 25 to 55 pixels.
int requestedHeight(const QPlainTextEdit& field, int width)
{
    // Frame and document margin count on both sides: a 1 pixel frame with a 4 pixel margin takes
    // 10 pixels from the width and adds 10 to the height.
    const int chrome = 2 * (field.frameWidth() + int(field.document()->documentMargin()));
    // The huge height leaves the width as the only limit on wrapping, and the lower bound of 1
    // keeps the rectangle valid when the view is narrower than the field's chrome.
    const QRect text = field.fontMetrics().boundingRect(QRect(0, 0, std::max(1, width - chrome), 1 << 20),
                                                        Qt::TextWordWrap, field.toPlainText());
    return std::clamp(text.height() + chrome, kFieldHeight, kMaxFieldHeight);
}

} // namespace

// Every child has to exist before the closing UpdateFieldStates, which touches all of them and
// then lays them out. The label texts are fetched once here, and paintEvent draws the stored
// copies.
CTimelineView::CTimelineView(CZintroApp& app, CMMSController& document)
    : m_app(app), m_document(document), m_subjectLabel(app.text(kSubjectLabel)), m_fromLabel(app.text(kFromLabel)),
      m_toLabel(app.text(kToLabel)), m_ccLabel(app.text(kCcLabel))
{
    setObjectName(QStringLiteral("MainView"));
    setMinimumSize(360, 240);
    // Has to come before the recipient control is set up, since that copies the view's direction.
    if (g_bRightToLeft)
        setLayoutDirection(Qt::RightToLeft);

    m_timeline = new QFrame(this);
    m_timeline->setObjectName(QStringLiteral("TimelineArea"));
    m_timeline->setProperty("controlId", kTimelineId);
    m_timeline->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);

    m_recipients = new CSearchEngineControl();
    m_recipients->setLayoutDirection(layoutDirection());
    m_recipients->Create(this, QRect(kMargin, kMargin, 600, 100), kRecipientId, CSearchEngineControl::kMaxFields);
    m_recipients->RegisterNotifyIF(this);
    m_recipients->setMaxLines(3);
    m_recipients->SetThreeDimLook(true);
    m_recipients->setResultLimit(50);
    m_recipients->setSearchLimit(3);
    m_recipients->SetRecipientMode(0, CSearchEngineControl::ModeTo);
    m_recipients->SetRecipientMode(1, CSearchEngineControl::ModeCc);
    m_recipients->setFormalValidityChecking(true);
    m_recipients->setHighlighting(true);

    m_from = new QLineEdit(this);
    m_from->setObjectName(QStringLiteral("FromField"));
    m_from->setReadOnly(true);
    m_from->setFocusPolicy(Qt::ClickFocus);
    m_from->hide();
    m_to = makeAddressField(this);
    m_to->setObjectName(QStringLiteral("ToField"));
    m_cc = makeAddressField(this);
    m_cc->setObjectName(QStringLiteral("CcField"));

    m_subject = new QLineEdit(this);
    m_subject->setObjectName(QStringLiteral("SubjectField"));
    m_subject->setPlaceholderText(app.text(kSubjectPrompt));
    // Keeps the field usable for at least one character if the capability reports zero or less.
    m_subject->setMaxLength(std::max(1, CEditorCapability::Current().GetMaxSubjectLength()));
    // Tab goes from To (field 0) to Cc (field 1) to the subject.
    setTabOrder(m_recipients->editBox(0), m_recipients->editBox(1));
    setTabOrder(m_recipients->editBox(1), m_subject);
    UpdateFieldStates();
}

// Qt deletes child widgets in the QWidget destructor, after this body, so the control has to
// forget the view while the view is still whole.
CTimelineView::~CTimelineView()
{
    m_recipients->UnregisterNotifyIF(this);
}

// Values from kNoColor upwards stand for no colour and yield the fallback, which callers take from
// the palette; lower ones are converted to Qt's RGB form first.
QColor CTimelineView::colour(int index, const QColor& fallback) const
{
    const std::uint32_t value = m_app.GetColor(index);
    return value >= CColorLoader::kNoColor ? fallback : QColor::fromRgb(CKBitmapUtil::toRgb(value));
}

void CTimelineView::OnUpdate(UpdateHint hint)
{
    switch (hint) {
    case UpdateHint::NewMessage:
    case UpdateHint::Opened:
    case UpdateHint::Reply:
    case UpdateHint::ReplyAll:
    case UpdateHint::Forward:
        fillFields(hint);
        break;
    default:
        break;
    }
    // fillFields has already laid out the children through UpdateFieldStates; the hints that skip
    // it depend on this call.
    LayoutControls();
}

void CTimelineView::setSubjectText(const QString& text)
{
    m_subject->setText(text);
    // setText leaves the cursor at the end, which would scroll a long subject so that its
    // beginning is out of sight.
    m_subject->setCursorPosition(0);
}

// Recipient field 0 serves as a scratch pad here: From, To and Cc pass through it in turn to get
// their displayed form, and only then do both fields receive their real contents. Setting those
// contents earlier would lose them.
void CTimelineView::fillFields(UpdateHint hint)
{
    const bool subjectFirst = hint == UpdateHint::NewMessage || hint == UpdateHint::Opened;
    if (subjectFirst)
        setSubjectText(hint == UpdateHint::NewMessage ? QString() : m_document.GetSubject());

    const CMMSHeader& header = m_document.GetHeader();
    const QString to = joined(header, &CMMSHeader::GetNextTo);
    const QString cc = joined(header, &CMMSHeader::GetNextCc);
    const QString from = header.GetFrom();
    // Taken from the header's own addresses, so these flags do not depend on how the control
    // renders them.
    m_hasTo = !to.isEmpty();
    m_hasCc = !cc.isEmpty();
    // The read-only fields show the addresses as the recipient control renders them.
    m_recipients->SetText(0, from);
    m_from->setText(m_recipients->GetText(0));
    m_from->setCursorPosition(0);
    m_recipients->SetText(0, to);
    m_to->setPlainText(m_recipients->GetText(0));
    m_recipients->SetText(0, cc);
    m_cc->setPlainText(m_recipients->GetText(0));

    QString field0;
    QString field1;
    switch (hint) {
    case UpdateHint::Opened: field0 = to; field1 = cc; break;
    // The separator ends the sender's address, so that more can be added behind it. With sender
    // "a" and To "b;c", Reply gives "a;" and ReplyAll gives "a;b;c", with the Cc addresses in
    // field 1.
    case UpdateHint::Reply: field0 = from + u';'; break;
    case UpdateHint::ReplyAll: field0 = from + u';' + to; field1 = cc; break;
    // New and forwarded messages start with both recipient fields empty.
    default: break;
    }
    m_recipients->SetText(0, field0);
    m_recipients->SetText(1, field1);
    if (!subjectFirst)
        setSubjectText(m_document.GetSubject());
    // Has to be set before UpdateFieldStates, which chooses the visible fields and the subject's
    // state from it.
    m_headerMode = m_document.IsReceived();
    UpdateFieldStates();
}

// Turns m_headerMode, m_hasTo and m_hasCc into visibility, focus and colours. Whoever changes one
// of these flags has to call this afterwards. The layout comes last because it skips hidden
// fields.
void CTimelineView::UpdateFieldStates()
{
    QPalette palette = m_subject->palette();
    if (m_headerMode) {
        m_subject->setReadOnly(true);
        // Only a click gives the read-only subject the focus, so it does not open selected.
        m_subject->setFocusPolicy(Qt::ClickFocus);
        m_subject->deselect();
        palette.setColor(QPalette::Base, colour(kBackgroundColour, palette.window().color()));
        // To and Cc appear only when the message has such addresses, while From is shown for any
        // received message.
        m_to->setVisible(m_hasTo);
        m_cc->setVisible(m_hasCc);
        m_from->show();
    } else {
        m_to->hide();
        m_cc->hide();
        m_from->hide();
        m_subject->setReadOnly(false);
        m_subject->setFocusPolicy(Qt::StrongFocus);
        palette.setColor(QPalette::Base, colour(kEditableColour, palette.base().color()));
    }
    m_subject->setPalette(palette);
    // The casts give the list one element type, since the line edit and the text edits share only
    // base classes.
    for (QWidget* field : {static_cast<QWidget*>(m_from), static_cast<QWidget*>(m_to), static_cast<QWidget*>(m_cc)}) {
        QPalette readOnly = field->palette();
        readOnly.setColor(QPalette::Base, colour(kBackgroundColour, readOnly.window().color()));
        field->setPalette(readOnly);
    }
    m_recipients->setVisible(!m_headerMode);
    LayoutControls();
}

// Mirroring twice gives back the original rectangle, so this converts in both directions. In a
// right-to-left view 600 pixels wide, a field at x 150 with width 438 lands at 600 - 150 - 438 =
// 12, and that one goes back to 150.
QRect CTimelineView::visual(const QRect& rect) const
{
    return QStyle::visualRect(layoutDirection(), this->rect(), rect);
}

void CTimelineView::place(QWidget* widget, const QRect& rect) const
{
    widget->setGeometry(visual(rect));
}

// Computes everything as if left to right and leaves the mirroring to place. `bottom` is the first
// free row under the fields placed so far. With a recipient control 100 pixels high and no header,
// the subject starts at 116 and the timeline at 153.
void CTimelineView::LayoutControls()
{
    const int right = width() - kMargin;
    const int recipientHeight = m_recipients->height();
    // In header mode the recipient control is hidden rather than squeezed to no width, so its
    // fields keep the width their text was laid out for.
    place(m_recipients, QRect(QPoint(kMargin, 0), QPoint(right - 1, recipientHeight - 1)));
    int bottom = recipientHeight;
    if (m_headerMode) {
        QRect from(QPoint(kFieldLeft, kMargin), QSize(right - kFieldLeft, kFieldHeight));
        place(m_from, from);
        // QRect::bottom is the last row inside the rectangle, hence the 1: From covers rows 12 to
        // 36, `bottom` becomes 37 and the next field starts at 42.
        bottom = from.bottom() + 1;
        for (QPlainTextEdit* field : {m_to, m_cc}) {
            // isHidden tells whether the field itself was hidden. isVisible would also be false
            // while the view is not on screen yet, and a layout before the first show would then
            // skip both fields.
            if (field->isHidden())
                continue;
            const QRect placed(QPoint(kFieldLeft, bottom + kFieldGap), QSize(right - kFieldLeft, requestedHeight(*field, right - kFieldLeft)));
            place(field, placed);
            bottom = placed.bottom() + 1;
        }
    }
    place(m_subject, QRect(QPoint(kFieldLeft, bottom + kSubjectGap), QSize(right - kFieldLeft, kFieldHeight)));
    const int timelineTop = bottom + kTimelineGap;
    // In a view too short for the timeline the rectangle gets height zero instead of a negative
    // one.
    place(m_timeline, QRect(QPoint(kMargin, timelineTop), QPoint(right - 1, std::max(timelineTop, height() - kMargin) - 1)));
    // The labels are painted on the view beside the fields, so moving a field requires a repaint.
    update();
}

// The recipient control's height decides where everything below it starts, so its change of size
// moves the subject and the timeline.
void CTimelineView::OnSearchControlResize()
{
    LayoutControls();
}

void CTimelineView::resizeEvent(QResizeEvent*)
{
    LayoutControls();
}

void CTimelineView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), colour(kBackgroundColour, palette().window().color()));
    painter.setPen(colour(kLabelColour, palette().windowText().color()));
    // Takes only the vertical extent from `band`; the horizontal one is the fixed label column.
    // Rectangle and alignment are both mirrored, so right-to-left labels sit at the right edge.
    const auto label = [&](const QRect& band, int vertical, const QString& text) {
        const QRect rect = visual(QRect(QPoint(kMargin, band.top()), QPoint(kLabelRight - 1, band.bottom())));
        painter.drawText(rect, int(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft)) | vertical | Qt::TextSingleLine,
                         text);
    };
    // Undoes the mirroring of the placed field, because `label` mirrors its rectangle again.
    const auto logical = [this](const QWidget* field) { return visual(field->geometry()); };
    if (m_headerMode) {
        label(logical(m_from), Qt::AlignVCenter, m_fromLabel);
        // These fields can be several lines high, so the label is aligned with the first line, 4
        // pixels down, and not centred.
        if (m_to->isVisible())
            label(logical(m_to).adjusted(0, 4, 0, 0), Qt::AlignTop, m_toLabel);
        if (m_cc->isVisible())
            label(logical(m_cc).adjusted(0, 4, 0, 0), Qt::AlignTop, m_ccLabel);
    }
    const QRect subject = logical(m_subject);
    label(QRect(subject.topLeft(), QSize(subject.width(), kFieldHeight)), Qt::AlignVCenter, m_subjectLabel);
}

// Reads the recipient control in header mode too, where it is hidden but still holds what
// fillFields gave it.
ViewMessageFields CTimelineView::GetMessageFields() const
{
    return {recipients::split(m_recipients->GetRecipients(0)), recipients::split(m_recipients->GetRecipients(1)),
            GetSubject()};
}

// Looks at the fields' text without splitting it into addresses as GetMessageFields does.
bool CTimelineView::HasRecipients() const
{
    return !m_recipients->GetText(0).isEmpty() || !m_recipients->GetText(1).isEmpty();
}

QString CTimelineView::GetSubject() const
{
    return m_subject->text();
}

bool CTimelineView::HasTextSelection() const
{
    return m_subject->hasSelectedText();
}

void CTimelineView::OnRecipientButton(int id)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_recipients->SendMessageToEditBox(id == kCcButtonId ? 1 : 0, CSearchEngineControl::kPressButton);
    // Override cursors form a stack, so each one set needs exactly one restore.
    QApplication::restoreOverrideCursor();
}

// True means that the command was handled here, even when the user cancels its dialog.
bool CTimelineView::OnCommand(unsigned id)
{
    switch (id) {
    case cmd::kFileOpen:
        OnFileOpen();
        return true;
    case cmd::kFileSave:
        // A document without a path has not been given a file yet, so Save has to ask for one.
        if (m_document.GetPathName().isEmpty())
            OnFileSaveAs();
        else
            m_document.OnSaveDocument(m_document.GetPathName());
        return true;
    case cmd::kFileSaveAs:
        OnFileSaveAs();
        return true;
    default:
        return false;
    }
}

// Gives no answer of its own for any command.
std::optional<bool> CTimelineView::IsCommandEnabled(unsigned) const
{
    return std::nullopt;
}

std::optional<QString> CTimelineView::run(CKFileDialog& dialog)
{
    if (runFileDialog)
        return runFileDialog(dialog);
    // Any result other than kOk counts as a cancel.
    if (dialog.DoModal() != CKFileDialog::kOk)
        return std::nullopt;
    return dialog.GetPathName();
}

void CTimelineView::OnFileOpen()
{
    // Asked before the dialog appears; a refusal leaves the current document open and ends the
    // command.
    if (!m_document.SaveModified())
        return;
    const QString filter = m_app.text(kFilterFirst) + m_app.text(kFilterMessages) + m_app.text(kFilterAll) + u'|';
    CKFileDialog dialog(true, QString(), QString(), ofn::kFileMustExist | ofn::kHideReadOnly, filter, this);
    if (const auto path = run(dialog))
        m_document.OpenMessage(*path, false);
}

void CTimelineView::OnFileSaveAs()
{
    QString proposed = m_document.GetPathName();
    // Only the subject is cleaned. An existing path would lose its separators.
    if (proposed.isEmpty())
        proposed = RemoveInvalidFileNameChars(GetSubject());
    const QString filter = m_app.text(kFilterFirst) + m_app.text(kFilterMessages) + u'|';
    CKFileDialog dialog(false, m_app.text(kMessageExtension), proposed,
                        ofn::kOverwritePrompt | ofn::kHideReadOnly | ofn::kNoReadOnlyReturn, filter, this);
    if (const auto path = run(dialog))
        m_document.OnSaveDocument(*path);
}

// Tabs are expanded first, since the loop drops control characters and would otherwise remove
// them. "Re: a/b" becomes "Re ab"; a subject of forbidden characters alone gives an empty name.
QString CTimelineView::RemoveInvalidFileNameChars(const QString& text)
{
    QString name;
    for (const QChar c : CMMSController::ExpandTabs(text, kTabWidth)) {
        if (c.unicode() < 32 || QStringView(u"*?\\/\"<>:|").contains(c))
            continue;
        name += c;
    }
    return name;
}
