// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/windows/ScrollBar.h"
#include "installer/windows/Window.h"

#include <QFont>
#include <QString>

#include <vector>

// Posted by the list to its owner when it loses the focus.
inline constexpr int UM_LIST_CLOSED = wm::User + 100;
inline constexpr int kListNotifySelection = 1;

// The combo box's drop-down: a popup list of 15-pixel rows with a skinned vertical scroll
// bar, hidden between uses. Every selection is reported to the owner as WM_COMMAND.
// UI thread only.
class KListBox : public CWindow {
public:
    static constexpr int kRowHeight = 15;
    static constexpr int kScrollBarId = 0xBABA;
    static constexpr int kScrollBarWidth = 11;

    KListBox();

    bool Create(QWidget* ownerWindow, const QRect& rect, int controlId);
    int AddItem(const QString& text, int value, int data);
    // The selected index, with its text and data when asked; -1 when nothing is selected.
    int GetSelection(QString* textOut, int* dataOut) const;
    int SetCurrent(int row);
    void SelectItem(int row);
    void EnsureVisible(int row);
    int GetVisibleRows() const;
    int RowFromPoint(QPoint point) const;

    int Count() const { return static_cast<int>(m_items.size()); }
    int TopRow() const { return m_topRow; }
    int HoverRow() const { return m_hoverRow; }
    KScrollBar& ScrollBar() { return m_scrollBar; }

    bool WindowProc(QEvent* event) override;

private:
    struct Item {
        int value;
        QString text;
        int data;
    };

    bool overflows() const { return Count() > GetVisibleRows(); }
    QRect scrollBarRect() const;
    void showScrollRange();
    void repaintItems();
    void paint();
    void keyDown(int key);
    void choose(int row);
    void scroll(int code, int position);
    bool mouseMove(QPoint point);

    std::vector<Item> m_items;
    int m_selected = -1;
    int m_hoverRow = -1;
    int m_topRow = 0;
    QFont m_font;
    int m_controlId = 0;
    QWidget* m_owner = nullptr;
    KScrollBar m_scrollBar;
};
