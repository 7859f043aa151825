// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/windows/Window.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CSkinButton;
class CSkinImage;
class QEventLoop;
struct DrawItem;

// What the alert and the language dialog share: a modal popup with its own message loop, a
// frame stretched from three skin pieces with the application icon, dragging by the top 30
// pixels, Enter and Esc as commands 1 and 2, no closing from the window system, and skinned
// buttons found by control id. A command ends the loop with its id as the result.
//
// The result starts at 2 and is not reset between uses of the same object. UI thread only.
class SkinDialog : public CWindow {
public:
    static constexpr int kWidth = 368;
    static constexpr int kCloseId = 103;
    static constexpr int kCaptionHeight = 30;

protected:
    // `useSystemFont` chooses the system GUI font's face over the installer's own.
    explicit SkinDialog(bool useSystemFont);
    ~SkinDialog() override;

    // Registers the class, creates the window `height` pixels high centred over `parent`,
    // disables the parent and runs the loop until a command ends it. The result unchanged
    // when the window cannot be created; the parent then stays enabled.
    int runModal(QWidget* parent, const QString& className, const QString& title, int height);
    // Ends the loop with `result`.
    void endDialog(int result);

    // Events every such dialog handles alike (dragging, keys, close, paint of the frame, the
    // buttons' draw items); true when handled.
    bool handleCommonEvent(QEvent* event);
    // Reloads the frame pieces and rebuilds the frame bitmap at the client size.
    void loadImages();
    void buildFrame();
    // The frame, the composed application icon and the title; the caller draws the rest.
    void paintFrame(QPainter& painter, const QRect& rtlTitleRect) const;
    // The dialog's message text, wrapped inside `rect` (logical) and aligned to the reading side.
    void paintBodyText(QPainter& painter, const QRect& rect, const QString& text) const;

    // A normal answer button (skin 750 cut at its centre behind it), or the Close button at
    // (341, 7) when `controlId` is 103. The dialog owns it.
    CSkinButton& addButton(int controlId, std::uint32_t textId, std::uint32_t iconId);
    CSkinButton* button(int controlId) const;
    void clearButtons();
    // Places one, two or three buttons of the first one's size at the bottom of the dialog.
    void placeButtons(const std::vector<CSkinButton*>& buttons);

    // The picture of a skin id composed over the frame at `at`; the picture itself when it
    // cannot be composed, null without the picture.
    QImage composedOverFrame(CSkinImage* image, QPoint at) const;
    // A rectangle of the left-to-right layout at its mirrored place in a right-to-left one.
    QRect physical(const QRect& rect) const;
    bool isRightToLeft() const;

    const QFont& titleFont() const { return m_titleFont; }
    const QFont& textFont() const { return m_textFont; }
    const QImage& frame() const { return m_frame; }
    CSkinImage* applicationIcon() const { return m_applicationIcon; }

    int m_result = 2;

private:
    void dragBy(QEvent* event);

    QFont m_titleFont;
    QFont m_textFont;
    CSkinImage* m_frameTop = nullptr;
    CSkinImage* m_frameMiddle = nullptr;
    CSkinImage* m_frameBottom = nullptr;
    CSkinImage* m_applicationIcon = nullptr;
    QImage m_frame;
    QPoint m_dragStart;
    bool m_dragging = false;
    QEventLoop* m_loop = nullptr;
    std::map<int, std::unique_ptr<CSkinButton>> m_buttons;
};

// A font of the installer's face, or of the system GUI font's face, `pixelHeight` high.
QFont InstallerFont(int pixelHeight, bool useSystemFont, bool underline = false);
// Looks up a skin picture; null without resources or an unknown id.
CSkinImage* SkinPicture(std::uint32_t id);
// A language text; empty without resources or for an unknown id.
QString LanguageText(std::uint32_t id);
