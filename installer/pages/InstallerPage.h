// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/windows/Window.h"

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>

class CAlertDlg;
class CHelpPopup;
class CSkinButton;
class CSkinImage;
class QPainter;
struct DrawItem;

// Control ids of the common page buttons.
enum PageButton : int {
    kNextButton = 100,
    kBackButton = 101,
    kCancelButton = 102,
    kCloseButton = 103,
    kHelpButton = 116,
};

// One page of the wizard: a popup window of the page background's size with the common frame
// (background, application icon, product name, title line, step bar), the buttons Next, Back,
// Cancel, Close and (with online help configured) Help, which it turns into calls on the
// controller (g_pMainWindow), dragging by the top 30 pixels, Alt+arrow navigation and the
// page's alerts. A silent page passes itself on with PostNext instead of showing itself.
//
// Derived pages call CreatePage first and then add their controls; they set their title line
// and call the base Paint before drawing their content. UI thread only.
class CInstallerPage : public CWindow {
public:
    static constexpr int kDragStripHeight = 30;

    explicit CInstallerPage(QString pageName);
    ~CInstallerPage() override;

    bool WindowProc(QEvent* event) override;
    // Creates the page window, hidden, owned by `parentWindow`; stores `mode` in
    // g_operationMode. Next and Back are hidden unless the mode is 2 (install).
    virtual QWidget* CreatePage(QWidget* parentWindow, int mode);
    virtual bool OnLButtonDown(int x, int y);
    void Update();
    virtual void Hide();
    // A silent page posts its Next; otherwise the page moves to screen point (x, y) when both
    // are nonzero and shows itself. The shown flag is set either way.
    virtual void Show(int x, int y);
    // True when the key was taken.
    virtual bool OnSysKeyUp(int key);
    virtual void PostNext();
    virtual void Paint(QPainter& painter);
    virtual void OnDrawItem(const DrawItem& drawItem);
    virtual void OnCommand(quintptr wParam, qintptr lParam);
    virtual void LayoutButtons();

    void SetSilent() { m_silent = true; }
    bool IsSilent() const { return m_silent; }
    bool IsShown() const { return m_shown; }
    const QString& GetPageName() const { return m_pageName; }
    void SetBusy(bool busy);
    bool IsBusy() const { return m_busy; }

    // The pressed button id; 0 at once on a silent page.
    int Alert(const QString& text, int type);
    // Ends an open alert of the page with the answer 2.
    void CloseAlert();
    void CreateFonts();

    CSkinButton* GetButton(int id) const;

protected:
    void setTitleLine(const QString& title) { m_titleLine = title; }
    // A rectangle of the left-to-right layout at its place in the page's current layout.
    QRect physical(const QRect& rect) const;
    // Text drawn to the reading side of `rect`; returns the rectangle the text took.
    QRect drawText(QPainter& painter, const QRect& rect, int flags, const QString& text) const;
    // A language text with each "%s" filled in order; the product name when no arguments.
    static QString text(std::uint32_t id);
    static QString textWithProduct(std::uint32_t id);
    // The heading at (38, 90) in the heading font and the body 17 pixels below it, both wrapped
    // at the right margin; the body is cut to `bodyHeight` pixels. Returns the body's rectangle.
    QRect paintHeading(QPainter& painter, const QString& heading, const QString& body, int bodyHeight);
    CSkinImage* pageBackground() const { return m_background; }

    QFont m_bodyFont;
    QFont m_captionFont;
    QFont m_headingFont;
    QFont m_smallFont;
    bool m_stepBarShown = true;

private:
    void createButtons();
    void openHelp();
    void closeHelp();
    void dragTo(const QPoint& global);

    QString m_pageName;
    bool m_busy = false;
    bool m_shown = false;
    bool m_silent = false;
    QString m_titleLine;
    CSkinImage* m_background = nullptr;
    CSkinImage* m_icon = nullptr;
    std::unique_ptr<CSkinButton> m_next;
    std::unique_ptr<CSkinButton> m_back;
    std::unique_ptr<CSkinButton> m_cancel;
    std::unique_ptr<CSkinButton> m_close;
    std::unique_ptr<CSkinButton> m_help;
    std::unique_ptr<CHelpPopup> m_helpPopup;
    std::unique_ptr<CAlertDlg> m_alert;
    bool m_dragging = false;
    QPoint m_dragOffset;
};
