// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/windows/Window.h"

#include <QString>

#include <array>
#include <cstdint>

class CSkinImage;
struct DrawItem;

// States of a skinned button; each has its own image (and icon).
enum ButtonState : int {
    kButtonDisabled = 0, // the window is disabled too
    kButtonNormal = 1,
    kButtonDefault = 2,  // the blue glow pages give to Next
    kButtonPressed = 3,
    kButtonFocused = 4,  // drawn as roll-over
    kButtonRestore = 5,  // not a state: a request to return to the previous state
};

// Image sets of SetKind.
enum ButtonKind : int {
    kButtonKindBig = 0,
    kButtonKindNormal = 1, // also every value without a set of its own
    kButtonKindClose = 2,
    kButtonKindCustom = 4, // the caller sets the images (radio buttons)
};

// An owner-drawn push button painted from skin images: a state image blended over a background
// image, and an icon blended over that. The caption is never painted; it is the tooltip.
//
// The button's window is a system button: it keeps Qt's handling and reports to its parent,
// whose WindowProc gets wm::DrawItem (Entire with a painter on paint, Focus and Select when
// those change) and wm::Command (MakeWParam(control id, kButtonClicked)) on a click. The
// parent answers DrawItem Entire by calling Paint and decides the states itself, e.g.
// SetState(kButtonFocused) when the button gains the focus. Images are borrowed from the
// resource manager (GetResources()); without one the button shows nothing of its own.
class CSkinButton : public CWindow {
public:
    static constexpr int kStateCount = 5;

    // `parent` owns the button object and must have its window before Create.
    CSkinButton(CWindow* parent, int controlId);

    bool WindowProc(QEvent* event) override; // never reached: the window is a system button

    // Creates the button window at (10, 10), 20 x 20, in the parent, visible.
    virtual bool Create();
    virtual void SetState(int state);
    int GetState() const { return m_state; }
    int GetPreviousState() const { return m_previousState; }
    virtual void Paint(const DrawItem& drawItem);

    // Fills the state images from the kind's set and, when the image of the current state
    // exists, sizes the window to it at the parent's client origin.
    void SetKind(int kind);
    int GetKind() const { return m_kind; }
    void SetStateImage(int state, std::uint32_t imageId);
    void SetStateIcon(int state, std::uint32_t iconId);
    // The same icon for every state; it becomes the current icon at once.
    void SetIcon(std::uint32_t iconId);
    // Background: `wholeParent` true means the image is the parent's whole skin and the
    // button's rectangle is cut out of it at the button's position; false cuts the centre.
    void SetImage(CSkinImage* background, bool wholeParent);
    bool SetImageId(std::uint32_t imageId, bool wholeParent);
    // The tooltip from a language text; empty when the id is unknown.
    void SetTextId(std::uint32_t stringId);
    void SetTooltip(const QString& text);
    const QString& GetCaption() const { return m_caption; }
    // Centres the button at (x, y) of the parent's client area, sized to the current state
    // image (its client size when there is none).
    void CenterAt(int x, int y);

    // Free storage for the owner.
    int GetValue() const { return m_value; }
    void SetValue(int value) { m_value = value; }
    bool IsChecked() const { return m_checkedValue; }
    void SetChecked(bool checked) { m_checkedValue = checked; }

    CSkinImage* GetStateImage() const { return m_stateImage; }
    CSkinImage* GetIconImage() const { return m_iconImage; }

protected:
    // The position of the button inside its parent's window.
    QPoint positionInParent() const;
    // Looks up the state image and icon of the current state; an id of 0 or one the skin does
    // not list leaves the image shown before.
    void loadStateImages();
    CSkinImage* background() const { return m_background; }
    bool createButtonWindow();

    int m_state = kButtonNormal;
    int m_previousState = kButtonNormal;
    int m_kind = kButtonKindNormal;

private:
    CWindow* m_parent;
    int m_controlId;
    QString m_caption;
    CSkinImage* m_background = nullptr;
    bool m_backgroundIsWholeParent = false;
    CSkinImage* m_stateImage = nullptr;
    CSkinImage* m_iconImage = nullptr;
    std::array<std::uint32_t, kStateCount> m_stateImageIds{};
    std::array<std::uint32_t, kStateCount> m_stateIconIds{};
    int m_value = 1;
    bool m_checkedValue = false;
};
