// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/suite/SearchEngineControl.h"

#include "platform/suite/RecipientText.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QStyle>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QToolButton>

namespace {

// The row geometry: the button fills the band left of the edits, which start where the
// caller's other fields start (150 px into its client area, 12 px of it before this control).
constexpr int kButtonWidth = 126;
constexpr int kEditLeft = 138;
constexpr int kRowTop = 12;
constexpr int kRowGap = 8;
// Doubles as the button height in relayout, so a button keeps its size while the edit beside it
// grows.
constexpr int kMinEditHeight = 25;
// Carries the bare address of an offer, since the visible text may be "name <address>".
constexpr int kAddressRole = Qt::UserRole + 1;

// Has to match the same characters as recipients::split; otherwise marking and completion would
// cut the text at other places than GetRecipients.
const QRegularExpression& separators()
{
    static const QRegularExpression pattern(QStringLiteral("[;,]"));
    return pattern;
}

// Marks every address of a block that is neither a phone number nor an e-mail address.
class AddressHighlighter : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    // Judges each piece on its trimmed text but formats it at its place in the block. In "555;
    // bob" the second piece starts at 4 and is " bob"; the address lies 1 further in, so 3
    // characters from 5 are marked.
    void highlightBlock(const QString& text) override
    {
        QTextCharFormat invalid;
        invalid.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        invalid.setUnderlineColor(Qt::red);
        invalid.setForeground(QColor(0xB0, 0x00, 0x20));
        qsizetype start = 0;
        // With `<=`, text ending in a separator gives one last empty piece, which is skipped;
        // `start` then moves past the size and ends the loop.
        while (start <= text.size()) {
            qsizetype end = text.indexOf(separators(), start);
            if (end < 0)
                end = text.size();
            const QString piece = text.mid(start, end - start);
            const QString address = piece.trimmed();
            if (!address.isEmpty() && recipients::classify(address) == recipients::AddressKind::Invalid)
                setFormat(int(start + piece.indexOf(address)), int(address.size()), invalid);
            start = end + 1;
        }
    }
};

QString buttonText(int mode)
{
    return mode == CSearchEngineControl::ModeCc ? QStringLiteral("Cc...") : QStringLiteral("To...");
}

// The address being typed: the text between the last separator before the cursor and the cursor.
QString typedAddress(const QPlainTextEdit& edit)
{
    const QTextCursor cursor = edit.textCursor();
    const QString before = edit.toPlainText().left(cursor.position());
    // Without a separator this is -1, so the `mid` below starts at 0 and takes everything before
    // the cursor. "x; jo" with the cursor at the end gives "jo".
    const qsizetype separator = before.lastIndexOf(separators());
    return before.mid(separator + 1).trimmed();
}

} // namespace

CSearchEngineControl::CSearchEngineControl(ContactBook contacts) : m_contacts(std::move(contacts))
{
    setObjectName(QStringLiteral("RecipientControl"));
    m_offers = new QStandardItemModel(this);
    m_completer = new QCompleter(m_offers, this);
    // offerContacts fills the model with just the rows to show, so the completer must not filter
    // them again.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    // QCompleter does not insert text into a QPlainTextEdit by itself; the choice arrives here and
    // insertAddress does the edit.
    connect(m_completer, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            [this](const QModelIndex& index) { insertAddress(index.data(kAddressRole).toString()); });
}

// Checks the count before it changes anything. Expects to run once per control, because addField
// appends to the fields already there.
int CSearchEngineControl::Create(QWidget* parent, const QRect& rect, int id, int fieldCount)
{
    if (fieldCount < 1 || fieldCount > kMaxFields)
        return -1;
    setParent(parent);
    setProperty("controlId", id);
    for (int i = 0; i < fieldCount; ++i)
        addField();
    setGeometry(rect);
    // A hidden widget gets its resize event only when shown, so the rows are placed explicitly.
    // The height of `rect` is provisional: relayout replaces it with the height of the rows.
    relayout();
    // setParent hides a widget, so it has to be shown again.
    show();
    return 0;
}

void CSearchEngineControl::addField()
{
    const int index = int(m_fields.size());
    Field field;
    field.button = new QToolButton(this);
    // The index serves as the mode: field 0 starts as ModeTo and field 1 as ModeCc, until
    // SetRecipientMode changes the text.
    field.button->setText(buttonText(index));
    field.button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    field.edit = new QPlainTextEdit(this);
    field.edit->setObjectName(QStringLiteral("RecipientField%1").arg(index));
    field.edit->setTabChangesFocus(true);
    field.edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    field.edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    field.edit->document()->setDocumentMargin(2);
    field.edit->setFrameStyle(m_threeDim ? QFrame::StyledPanel | QFrame::Sunken : QFrame::Box | QFrame::Plain);
    // The edit is passed as the QObject parent, which settles ownership only; rehighlight decides
    // whether the highlighter works on the document.
    field.highlighter = new AddressHighlighter(field.edit);
    // Capturing the index by value is sound because fields are only ever appended, so an index
    // keeps naming the same row.
    connect(field.button, &QToolButton::clicked, this, [this, index] { showAllContacts(index); });
    connect(field.edit, &QPlainTextEdit::textChanged, this, [this, index] { onTextChanged(index); });
    m_fields.push_back(field);
    // Applies marking switches that were set before this field existed.
    rehighlight();
}

void CSearchEngineControl::UnregisterNotifyIF(ISearchEngineNotify* notify)
{
    // There is one listener slot; a listener that has since been replaced must not clear its
    // successor.
    if (m_notify == notify)
        m_notify = nullptr;
}

void CSearchEngineControl::setMaxLines(int lines)
{
    // At least one line stays visible, whatever the caller passes.
    m_maxLines = std::max(1, lines);
    relayout();
}

void CSearchEngineControl::setFormalValidityChecking(bool on)
{
    m_validityChecking = on;
    rehighlight();
}

void CSearchEngineControl::setHighlighting(bool on)
{
    m_highlighting = on;
    rehighlight();
}

void CSearchEngineControl::SetThreeDimLook(bool on)
{
    m_threeDim = on;
    for (const Field& field : m_fields)
        field.edit->setFrameStyle(on ? QFrame::StyledPanel | QFrame::Sunken : QFrame::Box | QFrame::Plain);
}

void CSearchEngineControl::SetRecipientMode(int field, int mode)
{
    if (field >= 0 && field < int(m_fields.size()))
        m_fields[field].button->setText(buttonText(mode));
}

QPlainTextEdit* CSearchEngineControl::editBox(int field) const
{
    return field >= 0 && field < int(m_fields.size()) ? m_fields[field].edit : nullptr;
}

// Normalizes what the user typed: "a, b ;;" comes back as "a;b;".
QString CSearchEngineControl::GetRecipients(int field) const
{
    const QPlainTextEdit* edit = editBox(field);
    return edit ? recipients::joinTerminated(recipients::split(edit->toPlainText())) : QString();
}

void CSearchEngineControl::SetText(int field, const QString& text)
{
    QPlainTextEdit* edit = editBox(field);
    if (!edit)
        return;
    // setPlainText emits textChanged before it returns, so the flag must be up around the call to
    // keep onTextChanged from offering contacts.
    m_settingText = true;
    edit->setPlainText(recipients::split(text).join(QStringLiteral("; ")));
    m_settingText = false;
}

QString CSearchEngineControl::GetText(int field) const
{
    const QPlainTextEdit* edit = editBox(field);
    return edit ? edit->toPlainText() : QString();
}

void CSearchEngineControl::SendMessageToEditBox(int field, int command)
{
    // editBox serves as the range check here; click() then takes the same path as a press by the
    // user.
    if (command == kPressButton && editBox(field))
        m_fields[field].button->click();
}

void CSearchEngineControl::onTextChanged(int field)
{
    // Comes before the early return because text set by the caller changes the needed height too.
    relayout();
    if (m_settingText)
        return;
    const QString typed = typedAddress(*m_fields[field].edit);
    // With the limit at 3, "ann" brings up the offers, and deleting back to "an" hides them.
    if (typed.size() >= m_searchLimit)
        offerContacts(field, typed);
    else
        m_completer->popup()->hide();
}

// An empty `typed` lists the contact book from its start instead of searching it. Both ways end in
// the same model and popup.
void CSearchEngineControl::offerContacts(int field, const QString& typed)
{
    m_offers->clear();
    const auto found = typed.isEmpty() ? std::vector<ContactBook::Contact>(m_contacts.contacts().begin(),
                                                                             m_contacts.contacts().end())
                                       : m_contacts.search(typed, m_resultLimit);
    for (const ContactBook::Contact& contact : found) {
        // Needed for the unsearched list, which is copied whole and not cut to the limit
        // beforehand.
        if (int(m_offers->rowCount()) >= m_resultLimit)
            break;
        auto* item = new QStandardItem(contact.name.isEmpty() ? contact.address
                                                              : contact.name + QStringLiteral(" <") + contact.address + u'>');
        item->setData(contact.address, kAddressRole);
        m_offers->appendRow(item);
    }
    QPlainTextEdit* edit = m_fields[field].edit;
    if (m_offers->rowCount() == 0) {
        m_completer->popup()->hide();
        return;
    }
    // All fields share one completer, so each offer moves it to the edit concerned and remembers
    // that edit as the target for insertAddress.
    m_completing = edit;
    m_completer->setWidget(edit);
    QRect under = edit->cursorRect();
    // Half the edit's width, but no less than 200 px: an edit of 500 gives 250, one of 300 gives
    // 200.
    under.setWidth(std::max(200, edit->width() / 2));
    m_completer->complete(under);
}

void CSearchEngineControl::showAllContacts(int field)
{
    // The focus goes to the edit first, so that the user can type on there once a contact is
    // chosen.
    m_fields[field].edit->setFocus();
    offerContacts(field, QString());
}

QStringList CSearchEngineControl::offeredAddresses() const
{
    // Reads the model, whose rows stay until the next offerContacts call, even while the popup is
    // hidden.
    QStringList addresses;
    for (int row = 0; row < m_offers->rowCount(); ++row)
        addresses << m_offers->item(row)->data(kAddressRole).toString();
    return addresses;
}

// The chosen contact replaces the address being typed and is closed by a separator.
void CSearchEngineControl::insertAddress(const QString& address)
{
    // The pointer is null before the first offer and again once the edit has been destroyed.
    if (!m_completing || address.isEmpty())
        return;
    QTextCursor cursor = m_completing->textCursor();
    const QString before = m_completing->toPlainText().left(cursor.position());
    const qsizetype start = before.lastIndexOf(separators()) + 1;
    // Keeps the blank after the previous separator. For "x; jo" with the cursor at 5, `start` is 2
    // and one blank is skipped, so the text from 3 to 5, "jo", is replaced.
    const qsizetype skipBlank = before.size() > start && before.at(start) == u' ' ? 1 : 0;
    cursor.setPosition(int(start + skipBlank), QTextCursor::KeepAnchor);
    cursor.insertText(address + QStringLiteral("; "));
    // textCursor() returned a copy, so the caret follows the inserted text only when the cursor is
    // handed back.
    m_completing->setTextCursor(cursor);
    m_completer->popup()->hide();
}

void CSearchEngineControl::rehighlight()
{
    // Both switches must be on. Detaching a highlighter from its document also removes the marks
    // it made.
    const bool mark = m_validityChecking && m_highlighting;
    for (const Field& field : m_fields)
        field.highlighter->setDocument(mark ? field.edit->document() : nullptr);
}

int CSearchEngineControl::editHeight(const QPlainTextEdit& edit) const
{
    const int lineHeight = edit.fontMetrics().lineSpacing();
    int lines = 0;
    // Counts wrapped lines, not just paragraphs; a block that has not been laid out yet counts as
    // one line.
    for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    const int chrome = 2 * (edit.frameWidth() + int(edit.document()->documentMargin()));
    // With a line spacing of 16 and a chrome of 6, one line needs 22 and is raised to 25, two need
    // 38, and five under a limit of 3 get 54.
    return std::max(kMinEditHeight, std::min(lines, m_maxLines) * lineHeight + chrome);
}

void CSearchEngineControl::resizeEvent(QResizeEvent*)
{
    // A new width can wrap the text differently and so change the heights. The resize inside
    // relayout leads back here too; its height comparison ends the recursion once the total is
    // stable.
    relayout();
}

// Rows one under the other; a changed total height is told to the listener.
void CSearchEngineControl::relayout()
{
    int top = kRowTop;
    // A control narrower than the button band would otherwise give a negative width.
    const int editWidth = std::max(0, width() - kEditLeft);
    for (const Field& field : m_fields) {
        const int height = editHeight(*field.edit);
        const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
        const QRect button(0, top, kButtonWidth, kMinEditHeight);
        const QRect edit(kEditLeft, top, editWidth, height);
        // Mirrors the row within the control: at a width of 600 the button moves from x 0 to 474
        // and the edit from 138 to 0.
        field.button->setGeometry(rightToLeft ? QStyle::visualRect(Qt::RightToLeft, rect(), button) : button);
        field.edit->setGeometry(rightToLeft ? QStyle::visualRect(Qt::RightToLeft, rect(), edit) : edit);
        top += height + kRowGap;
    }
    // Takes off the gap added after the last row. Two edits of minimum height give 12 + 25 + 8 +
    // 25 = 70.
    const int total = m_fields.empty() ? 0 : top - kRowGap;
    if (total != height()) {
        // Resized before the listener is told, so that it can already read the new height.
        resize(width(), total);
        if (m_notify)
            m_notify->OnSearchControlResize();
    }
}
