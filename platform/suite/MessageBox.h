// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/suite/MessageBoxTypes.h"

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class QWidget;
class ResourceModule;

// The skin that CKMessageBoxDlg wears, set once for the process by SetStaticMembers.
struct MessageBoxSkin {
    const ResourceModule* language = nullptr;
    const ResourceModule* graphics = nullptr;
    std::uint32_t background = 0;              // PNG stretched behind the box
    std::array<std::uint32_t, 9> buttons{};    // left, middle, right for normal, pressed, hover
    std::array<int, 4> results{};              // answers whose button texts are given
    std::array<std::uint32_t, 4> textIds{};    // their texts in the language module
    bool rightToLeft = false;
};

// The suite's skinned message box. Until SetStaticMembers succeeds (or after FreeMemory) it is
// the plain box.
class CKMessageBoxDlg {
public:
    // 0 when the skin is ready; -1 when a module or a picture is missing, and the plain box is
    // used. `reserved` must be 0.
    static int SetStaticMembers(const ResourceModule* language, const ResourceModule* graphics,
                                std::uint32_t background, const std::uint32_t buttonBitmaps[9],
                                const int results[4], const std::uint32_t textIds[4], int reserved,
                                bool rightToLeft);
    // Shows the box modally over `owner` (may be null); answers as mb::Answer.
    static int MessageBoxW(QWidget* owner, const QString& text, const QString& caption,
                           unsigned type);
    static void FreeMemory();
    static bool isSkinned();
};

// The plain box, for the messages shown before or without the skin. Answers as mb::Answer.
int SystemMessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned type);

// The dialog behind CKMessageBoxDlg, open for screenshots and layout checks.
class SkinnedMessageBox : public QDialog {
    Q_OBJECT
public:
    SkinnedMessageBox(const MessageBoxSkin& skin, QWidget* owner, const QString& text,
                      const QString& caption, unsigned type);

    // The answers of the buttons, in the order they are shown.
    const std::vector<int>& answers() const { return m_answers; }
    // Presses the button of `answer`, as a click would; false when the box has no such button.
    bool press(int answer);
    // Escape: closes with Cancel, or with OK when that is the only button; otherwise nothing.
    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString buttonText(int answer) const;

    MessageBoxSkin m_skin;
    QImage m_background;
    std::vector<int> m_answers;
    int m_escapeAnswer = 0;
};
