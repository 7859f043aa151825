// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <optional>

class QEvent;

// Right-to-left layout of the installer's windows, set by the controller from the UI language.
extern bool g_bLayoutRTL;
// Windows build their fonts from the system's GUI font instead of the installer's face.
extern bool g_bUseSystemFont;
void SetUseSystemFont(bool useSystemFont);

// The face of the installer's own font (installed by CResourceManager::LoadFont).
inline constexpr char16_t kInstallerFontFace[] = u"Kavex Sans SemiBold";

// A window class: what every window created with its name shares.
struct WindowClass {
    QString name;
    std::optional<Qt::CursorShape> cursor; // none: the window sets no cursor of its own
    std::optional<QColor> background;      // none: the window paints all of its area itself
};

// Registers a class for CWindow::CreateWindowObject; a second registration of a name replaces
// the first. Always true.
bool RegisterWindowClass(const WindowClass& windowClass);
// "InstallerPage", the class of the wizard pages: arrow cursor, no background. Always true.
bool RegisterPageClass();
inline constexpr char16_t kPageClassName[] = u"InstallerPage";

enum class WindowStyle {
    Child, // inside the parent's client area, positioned in its coordinates
    Popup, // a frameless top-level window owned by the parent, positioned on the screen
};

struct WindowCreation {
    QString windowClass;
    QString title;
    WindowStyle style = WindowStyle::Child;
    bool visible = false;
    bool topmost = false;
    QRect geometry;          // position and size; a child's position is mirrored in an RTL parent
    QWidget* parent = nullptr;
    int controlId = 0;
};

// Base of every own window of the installer. The object exists before its window and is
// handed the window's events through one shared window procedure (StaticWndProc), which finds
// the object by its window in the process-wide window list. A window made from a system
// control (button, edit) keeps Qt's handling; its object never sees its events.
//
// Ownership: the Qt parent owns child windows; the object does not own its window, but
// destroying an object whose window still exists destroys the window too, so that no event can
// reach a dead object. UI thread only.
class CWindow {
public:
    CWindow() = default;
    virtual ~CWindow();

    CWindow(const CWindow&) = delete;
    CWindow& operator=(const CWindow&) = delete;

    // The window procedure: true when the event was handled, false to hand it on to the
    // default handling. A WindowMessage's result goes into the message (SetResult).
    virtual bool WindowProc(QEvent* event) = 0;

    // The shared window procedure of every window created through CreateWindowObject. On
    // wm::Create with a creation parameter, that object receives the window and joins the list;
    // events of windows not (or no longer) in the list go to the default handling; after
    // wm::Destroy the object leaves the list.
    static bool StaticWndProc(QWidget* window, QEvent* event);

    // The window; null before it is created and after it is destroyed.
    QWidget* GetHandle() const { return m_window; }

    // Show and hide the window; both return whether it was visible before.
    bool Show();
    bool Hide();
    // Moves the window without changing its size: parent-client coordinates for a child
    // (mirrored in a right-to-left parent), screen coordinates for a popup.
    virtual void Move(int x, int y);
    int GetClientWidth() const;
    int GetClientHeight() const;
    void Invalidate(bool erase = false);
    void SetText(const QString& text);
    QString GetText() const;
    // Gives the window the right-to-left layout when g_bLayoutRTL is set, and takes it away
    // when it is clear; the child windows move to their mirrored positions. Nothing happens
    // when the layout already matches.
    virtual void ApplyLayout();
    // Destroys the window (and its children); the object stays.
    void Destroy();

    // The position in the parent as the window's own code sees it: mirrored back in a
    // right-to-left parent. Popups use screen coordinates unchanged.
    QRect LogicalGeometry() const;
    void SetLogicalGeometry(const QRect& geometry);

protected:
    // Creates a window of a registered class whose events come to WindowProc, starting with
    // wm::Create. False (and no window) for an unknown class or a child without a parent.
    bool CreateWindowObject(const WindowCreation& creation);
    // Takes a system control as this object's window.
    void AttachSystemWindow(QWidget* window, int controlId);

private:
    QPointer<QWidget> m_window;
};

// The object of a window created through CWindow; null for a null window or one not listed.
CWindow* FindWindowObject(const QWidget* window);
// Removes every list entry of the object found for the window.
void RemoveWindowObject(const QWidget* window);
// The control id a window was created with; 0 when none.
int ControlIdOf(const QWidget* window);
