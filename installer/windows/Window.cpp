// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/windows/Window.h"

#include "installer/windows/WindowMessage.h"
#include "installer/windows/internal/WindowHost.h"

#include <QLineEdit>

#include <algorithm>
#include <map>
#include <vector>

// Ties CWindow objects to Qt widgets in the manner of Win32. A class registered by name supplies
// cursor and background; CreateWindowObject builds the widget and sends it wm::Create, on which
// StaticWndProc lists the object and from then on passes it the widget's events. The entry goes at
// wm::Destroy or in the destructor, after which events find no object. Callers give child geometry
// in left-to-right coordinates, and it is mirrored here when the parent is right-to-left.
bool g_bLayoutRTL = false;
bool g_bUseSystemFont = false;

namespace {

constexpr char kControlIdProperty[] = "installerControlId";

struct ListEntry {
    const QWidget* window;
    CWindow* object;
};

// The installer's windows live on the UI thread only, so the list needs no lock.
std::vector<ListEntry>& windowList()
{
    static std::vector<ListEntry> list;
    return list;
}

std::map<QString, WindowClass>& windowClasses()
{
    static std::map<QString, WindowClass> classes;
    return classes;
}

// A popup may have a parent too, but its position is on the screen and not inside that parent, so
// it must not count as a child.
bool isChild(const QWidget* window)
{
    return window->parentWidget() && !window->isWindow();
}

// Mirrors a rectangle inside a parent of the given width; its own inverse.
QRect mirrored(const QRect& rect, int parentWidth)
{
    // In a parent 500 wide, x 20 with width 100 becomes 380, and 380 becomes 20 again.
    return QRect(parentWidth - rect.x() - rect.width(), rect.y(), rect.width(), rect.height());
}

// The parent's direction decides, not the window's own, because the position is measured in the
// parent.
bool mirrorsChildren(const QWidget* window)
{
    return isChild(window) && window->parentWidget()->layoutDirection() == Qt::RightToLeft;
}

void removeObject(const CWindow* object)
{
    auto& list = windowList();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [object](const ListEntry& entry) { return entry.object == object; }),
               list.end());
}

} // namespace

void SetUseSystemFont(bool useSystemFont)
{
    g_bUseSystemFont = useSystemFont;
}

// Must come before CreateWindowObject for that name. Registering a name again replaces the earlier
// entry, so a constructor may do it for every instance.
bool RegisterWindowClass(const WindowClass& windowClass)
{
    windowClasses()[windowClass.name] = windowClass;
    return true;
}

bool RegisterPageClass()
{
    return RegisterWindowClass({QString::fromUtf16(kPageClassName), Qt::ArrowCursor, std::nullopt});
}

CWindow* FindWindowObject(const QWidget* window)
{
    if (!window)
        return nullptr;
    for (const ListEntry& entry : windowList())
        if (entry.window == window)
            return entry.object;
    return nullptr;
}

void RemoveWindowObject(const QWidget* window)
{
    if (CWindow* object = FindWindowObject(window))
        removeObject(object);
}

// A window that was never given an id yields 0, the same as a null pointer.
int ControlIdOf(const QWidget* window)
{
    return window ? window->property(kControlIdProperty).toInt() : 0;
}

// The entry is removed before the widget is deleted: events sent during the deletion then find no
// object, and WindowProc is not called on one whose derived part is already gone.
CWindow::~CWindow()
{
    removeObject(this);
    delete m_window.data();
}

bool CWindow::StaticWndProc(QWidget* window, QEvent* event)
{
    WindowMessage* message = WindowMessage::From(event);
    // The object is listed before the lookup below, so its own WindowProc already receives
    // wm::Create, with m_window set.
    if (message && message->Message() == wm::Create) {
        const auto* create = dynamic_cast<const CreateStruct*>(message->Payload());
        if (create && create->creationParameter) {
            create->creationParameter->m_window = window;
            windowList().push_back({window, create->creationParameter});
        }
    }
    CWindow* object = FindWindowObject(window);
    if (!object)
        return false;
    const bool handled = object->WindowProc(event);
    // Done after WindowProc, so the handler can still use its window. The object must survive that
    // call, as m_window is written afterwards.
    if (message && message->Message() == wm::Destroy) {
        RemoveWindowObject(window);
        object->m_window = nullptr;
    }
    return handled;
}

// Fails without creating anything when the class is not registered or a child has no parent.
bool CWindow::CreateWindowObject(const WindowCreation& creation)
{
    const auto found = windowClasses().find(creation.windowClass);
    if (found == windowClasses().end())
        return false;
    if (creation.style == WindowStyle::Child && !creation.parent)
        return false;
    Qt::WindowFlags flags;
    if (creation.style == WindowStyle::Popup)
        flags = Qt::Window | Qt::FramelessWindowHint;
    if (creation.topmost)
        flags |= Qt::WindowStaysOnTopHint;

    auto* window = new windows::WindowHost(creation.parent, flags);
    window->setProperty(kControlIdProperty, creation.controlId);
    window->setObjectName(creation.windowClass);
    window->setWindowTitle(creation.title);
    if (found->second.cursor)
        window->setCursor(*found->second.cursor);
    if (found->second.background) {
        QPalette palette = window->palette();
        palette.setColor(QPalette::Window, *found->second.background);
        window->setPalette(palette);
        window->setAutoFillBackground(true);
    } else {
        // Without a background colour Qt must not fill the window, so that what the parent painted
        // stays visible.
        window->setAttribute(Qt::WA_NoSystemBackground);
    }
    window->setGeometry(mirrorsChildren(window)
                            ? mirrored(creation.geometry, window->parentWidget()->width())
                            : creation.geometry);

    // Delivered directly and not posted, so the object is listed before show() brings the first
    // events. The geometry is already set and can be used by the handler.
    WindowMessage create(wm::Create, 0, 0, std::make_unique<CreateStruct>(this));
    StaticWndProc(window, &create);
    m_window = window;
    if (creation.visible)
        window->show();
    return true;
}

// The widget is not entered in the window list, so StaticWndProc finds no object for it. The
// destructor deletes it all the same: attaching hands over ownership.
void CWindow::AttachSystemWindow(QWidget* window, int controlId)
{
    window->setProperty(kControlIdProperty, controlId);
    m_window = window;
}

bool CWindow::Show()
{
    if (!m_window)
        return false;
    // isHidden() reads the widget's own flag, so a shown child of a hidden parent counts as
    // visible here.
    const bool wasVisible = !m_window->isHidden();
    m_window->show();
    return wasVisible;
}

bool CWindow::Hide()
{
    if (!m_window)
        return false;
    const bool wasVisible = !m_window->isHidden();
    m_window->hide();
    return wasVisible;
}

void CWindow::Move(int x, int y)
{
    if (!m_window)
        return;
    SetLogicalGeometry(QRect(QPoint(x, y), m_window->size()));
}

QRect CWindow::LogicalGeometry() const
{
    if (!m_window)
        return {};
    return mirrorsChildren(m_window) ? mirrored(m_window->geometry(), m_window->parentWidget()->width())
                                     : m_window->geometry();
}

void CWindow::SetLogicalGeometry(const QRect& geometry)
{
    if (!m_window)
        return;
    m_window->setGeometry(mirrorsChildren(m_window)
                              ? mirrored(geometry, m_window->parentWidget()->width())
                              : geometry);
}

int CWindow::GetClientWidth() const
{
    return m_window ? std::max(0, m_window->width()) : 0;
}

int CWindow::GetClientHeight() const
{
    return m_window ? std::max(0, m_window->height()) : 0;
}

void CWindow::Invalidate(bool /*erase: every repaint of a Qt window redraws its whole area*/)
{
    if (m_window)
        m_window->update();
}

void CWindow::SetText(const QString& text)
{
    if (!m_window)
        return;
    // For a line edit the text is its content, for other widgets the window title; GetText reads
    // from the same place.
    if (auto* edit = qobject_cast<QLineEdit*>(m_window.data()))
        edit->setText(text);
    else
        m_window->setWindowTitle(text);
}

QString CWindow::GetText() const
{
    if (!m_window)
        return {};
    if (const auto* edit = qobject_cast<const QLineEdit*>(m_window.data()))
        return edit->text();
    return m_window->windowTitle();
}

void CWindow::ApplyLayout()
{
    if (!m_window)
        return;
    const bool rightToLeft = m_window->layoutDirection() == Qt::RightToLeft;
    // Calling this again with an unchanged layout must do nothing, since another pass would mirror
    // the children back to the wrong side.
    if (rightToLeft == g_bLayoutRTL)
        return;
    m_window->setLayoutDirection(g_bLayoutRTL ? Qt::RightToLeft : Qt::LeftToRight);
    // The system mirrors the client coordinates of a right-to-left window, children included.
    for (QWidget* child : m_window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            child->setGeometry(mirrored(child->geometry(), m_window->width()));
}

// Deletes the widget but keeps the object.
void CWindow::Destroy()
{
    delete m_window.data();
}
