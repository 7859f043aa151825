// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/suite/MessageBox.h"

#include "platform/resources/ResourceModule.h"
#include "platform/suite/BitmapButton.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Process-wide, as the suite keeps it: the skin set by SetStaticMembers and the answerer.
std::optional<MessageBoxSkin>& skinState()
{
    // Created on first use, so it does not depend on the order in which static objects of other
    // files are initialised.
    static std::optional<MessageBoxSkin> skin;
    return skin;
}

MessageBoxAnswerer& answererState()
{
    static MessageBoxAnswerer answerer;
    return answerer;
}

// Lists the answers in the order the buttons are added; the list is never empty, and an unknown
// button type falls back to a lone OK. Callers rely on that when they take the first answer or
// index the default button.
std::vector<int> answersOf(unsigned type)
{
    switch (type & mb::kButtonMask) {
    case mb::kOkCancel: return {mb::Ok, mb::Cancel};
    case mb::kAbortRetryIgnore: return {mb::Abort, mb::Retry, mb::Ignore};
    case mb::kYesNoCancel: return {mb::Yes, mb::No, mb::Cancel};
    case mb::kYesNo: return {mb::Yes, mb::No};
    case mb::kRetryCancel: return {mb::Retry, mb::Cancel};
    default: return {mb::Ok};
    }
}

std::size_t defaultIndex(unsigned type, std::size_t count)
{
    const std::size_t wanted = (type & mb::kDefaultMask) == mb::kDefaultButton3   ? 2
                               : (type & mb::kDefaultMask) == mb::kDefaultButton2 ? 1
                                                                                  : 0;
    // A default beyond the last button falls back to the first: kDefaultButton3 on a Yes/No box
    // wants index 2 of 2 and gets 0.
    return wanted < count ? wanted : 0;
}

// Escape closes the box only when it has a way out: Cancel, or a lone OK.
int escapeAnswerOf(const std::vector<int>& answers)
{
    for (int answer : answers)
        if (answer == mb::Cancel)
            return mb::Cancel;
    // 0 means that there is no way out, as for Yes/No or Abort/Retry/Ignore; callers test it as
    // false.
    return answers.size() == 1 && answers.front() == mb::Ok ? mb::Ok : 0;
}

QStyle::StandardPixmap iconOf(unsigned type)
{
    switch (type & mb::kIconMask) {
    case mb::kIconStop: return QStyle::SP_MessageBoxCritical;
    case mb::kIconQuestion: return QStyle::SP_MessageBoxQuestion;
    case mb::kIconExclamation: return QStyle::SP_MessageBoxWarning;
    case mb::kIconInformation: return QStyle::SP_MessageBoxInformation;
    // Stands for "no icon"; both boxes compare against it before they ask the style for a picture.
    default: return QStyle::SP_CustomBase;
    }
}

QString builtInText(int answer)
{
    switch (answer) {
    case mb::Cancel: return QStringLiteral("Cancel");
    case mb::Abort: return QStringLiteral("Abort");
    case mb::Retry: return QStringLiteral("Retry");
    case mb::Ignore: return QStringLiteral("Ignore");
    case mb::Yes: return QStringLiteral("Yes");
    case mb::No: return QStringLiteral("No");
    default: return QStringLiteral("OK");
    }
}

// Lets an installed answerer reply in place of a box. nullopt means that none is installed and a
// real box must be shown; otherwise its reply is returned as it is, without a check against the
// buttons of the type.
std::optional<int> answered(const QString& text, const QString& caption, unsigned type, bool skinned)
{
    const MessageBoxAnswerer& answerer = answererState();
    if (!answerer)
        return std::nullopt;
    return answerer(MessageBoxRequest{text, caption, type, skinned});
}

} // namespace

MessageBoxAnswerer setMessageBoxAnswerer(MessageBoxAnswerer answerer)
{
    // Hands back the previous answerer so that the caller can restore it. Passing an empty one
    // brings the real boxes back.
    return std::exchange(answererState(), std::move(answerer));
}

int CKMessageBoxDlg::SetStaticMembers(const ResourceModule* language, const ResourceModule* graphics,
                                      std::uint32_t background, const std::uint32_t buttonBitmaps[9],
                                      const int results[4], const std::uint32_t textIds[4],
                                      int reserved, bool rightToLeft)
{
    // The array parameters are really pointers, hence the null tests. Every check comes before the
    // shared skin is assigned, so a failed call leaves the state as it was, including a skin set
    // earlier.
    if (!language || !graphics || !buttonBitmaps || !results || !textIds || reserved != 0 ||
        !graphics->contains(restype::kPng, background))
        return -1;
    MessageBoxSkin skin;
    // Only the pointers are kept. Both modules must stay alive until the skin is replaced or
    // FreeMemory is called, and while a skinned box is open.
    skin.language = language;
    skin.graphics = graphics;
    skin.background = background;
    skin.rightToLeft = rightToLeft;
    for (std::size_t i = 0; i < skin.buttons.size(); ++i) {
        if (!graphics->contains(restype::kPng, buttonBitmaps[i]))
            return -1;
        skin.buttons[i] = buttonBitmaps[i];
    }
    // The two arrays run in parallel: textIds[i] is the button text for the answer results[i].
    for (std::size_t i = 0; i < skin.results.size(); ++i) {
        skin.results[i] = results[i];
        skin.textIds[i] = textIds[i];
    }
    skinState() = skin;
    return 0;
}

int CKMessageBoxDlg::MessageBoxW(QWidget* owner, const QString& text, const QString& caption,
                                 unsigned type)
{
    const auto& skin = skinState();
    // SystemMessageBox consults the answerer itself, so this path leaves before the query below
    // and the answerer is asked only once per message.
    if (!skin)
        return SystemMessageBox(owner, text, caption, type);
    if (const auto answer = answered(text, caption, type, true))
        return *answer;
    // The box takes its own copy of the skin, so resetting the shared one while the box is open
    // does not change what it uses.
    SkinnedMessageBox box(*skin, owner, text, caption, type);
    box.exec();
    return box.result();
}

void CKMessageBoxDlg::FreeMemory()
{
    skinState().reset();
}

bool CKMessageBoxDlg::isSkinned()
{
    return skinState().has_value();
}

int SystemMessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned type)
{
    if (const auto answer = answered(text, caption, type, false))
        return *answer;
    QMessageBox box(owner);
    box.setWindowTitle(caption);
    box.setText(text);
    const QStyle::StandardPixmap icon = iconOf(type);
    if (icon != QStyle::SP_CustomBase)
        box.setIconPixmap(box.style()->standardIcon(icon).pixmap(32, 32));
    const std::vector<int> answers = answersOf(type);
    std::vector<QPushButton*> buttons;
    // All buttons get the same role, so a role cannot tell the answers apart. Instead buttons[i]
    // belongs to answers[i], which the default, escape and result lookups below depend on.
    for (int answer : answers)
        buttons.push_back(box.addButton(builtInText(answer), QMessageBox::AcceptRole));
    box.setDefaultButton(buttons[defaultIndex(type, buttons.size())]);
    const int escape = escapeAnswerOf(answers);
    // The escape answer is taken from this same list, so the search always finds it. Without an
    // escape button, QMessageBox ignores Escape and the close button here, since several buttons
    // share the accept role.
    if (escape)
        box.setEscapeButton(buttons[std::size_t(std::find(answers.begin(), answers.end(), escape) -
                                                answers.begin())]);
    box.exec();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i])
            return answers[i];
    // Reached when the box ended without one of its buttons being clicked.
    return escape ? escape : answers.front();
}

// The escape answer is computed from m_answers, so m_answers must stay declared before
// m_escapeAnswer: members are initialised in declaration order.
SkinnedMessageBox::SkinnedMessageBox(const MessageBoxSkin& skin, QWidget* owner, const QString& text,
                                     const QString& caption, unsigned type)
    : QDialog(owner), m_skin(skin), m_answers(answersOf(type)), m_escapeAnswer(escapeAnswerOf(m_answers))
{
    setWindowTitle(caption);
    setLayoutDirection(skin.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    // Missing picture data becomes an empty array, which leaves the image null; paintEvent then
    // fills with the window colour.
    m_background.loadFromData(skin.graphics->data(restype::kPng, skin.background).value_or(QByteArray()),
                              "PNG");

    auto* message = new QHBoxLayout;
    const QStyle::StandardPixmap icon = iconOf(type);
    if (icon != QStyle::SP_CustomBase) {
        auto* iconLabel = new QLabel(this);
        iconLabel->setPixmap(style()->standardIcon(icon).pixmap(32, 32));
        iconLabel->setAlignment(Qt::AlignTop);
        message->addWidget(iconLabel);
    }
    auto* textLabel = new QLabel(text, this);
    textLabel->setWordWrap(true);
    // Shows markup in a message literally instead of letting QLabel detect and render it as rich
    // text.
    textLabel->setTextFormat(Qt::PlainText);
    textLabel->setMinimumWidth(260);
    message->addWidget(textLabel, 1);

    auto* buttonRow = new QHBoxLayout;
    // The stretch pushes the buttons to the trailing edge, which is the left one in a
    // right-to-left box.
    buttonRow->addStretch(1);
    const std::size_t focus = defaultIndex(type, m_answers.size());
    for (std::size_t i = 0; i < m_answers.size(); ++i) {
        const int answer = m_answers[i];
        auto* button = new CKBitmapButton;
        button->SetShapeMasks(skin.graphics, skin.buttons[0], skin.buttons[1], skin.buttons[2], 1,
                              0xFFFFFF);
        // The nine pictures are stored as triples by state: state 2 takes indices 6, 7 and 8 as
        // left, middle and right.
        for (int state = 0; state < 3; ++state)
            button->SetTextureBitmaps(state, skin.graphics, skin.buttons[std::size_t(state) * 3],
                                      skin.buttons[std::size_t(state) * 3 + 1],
                                      skin.buttons[std::size_t(state) * 3 + 2]);
        // The skin has no pictures for the disabled state, so it borrows the normal triple.
        button->SetTextureBitmaps(CKBitmapButton::Disabled, skin.graphics, skin.buttons[0],
                                  skin.buttons[1], skin.buttons[2]);
        const QString label = buttonText(answer);
        // Text width plus 24, but at least 80: a 40-pixel label gives 64 and is widened to 80, a
        // 100-pixel one gives 124.
        const int width = std::max(80, fontMetrics().horizontalAdvance(label) + 24);
        button->Create(this, QRect(0, 0, width, button->GetMinShapeSize().height()), answer, label, 0);
        // The layout would otherwise be free to resize the button; the fixed size holds it at the
        // height of its shape.
        button->setFixedSize(width, button->GetMinShapeSize().height());
        // The button's id is the answer itself, so done() makes it the dialog's result, which
        // MessageBoxW returns after exec.
        connect(button, &CKBitmapButton::commandIssued, this, [this](int id) { done(id); });
        buttonRow->addWidget(button);
        if (i == focus)
            button->setFocus();
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(16);
    layout->addLayout(message);
    layout->addLayout(buttonRow);
    setLayout(layout);
}

QString SkinnedMessageBox::buttonText(int answer) const
{
    // An empty string in the language module does not end the search; a later entry for the same
    // answer may still supply a text, and after that the built-in English one is used.
    for (std::size_t i = 0; i < m_skin.results.size(); ++i) {
        if (m_skin.results[i] != answer)
            continue;
        const QString text = m_skin.language->string(m_skin.textIds[i]);
        if (!text.isEmpty())
            return text;
    }
    return builtInText(answer);
}

bool SkinnedMessageBox::press(int answer)
{
    for (auto* button : findChildren<CKBitmapButton*>()) {
        if (button->id() == answer) {
            // Emits the signal the constructor connected to done(), so the box closes with this
            // answer by the same path as a click.
            emit button->commandIssued(answer);
            return true;
        }
    }
    return false;
}

void SkinnedMessageBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_background.isNull())
        painter.fillRect(rect(), palette().window());
    else
        painter.drawImage(rect(), m_background);
}

void SkinnedMessageBox::reject()
{
    // QDialog sends both Escape and the window's close button here. The base version would close
    // with 0, which is no answer, so a box without a way out stays open until a button is pressed.
    if (m_escapeAnswer)
        done(m_escapeAnswer);
}
