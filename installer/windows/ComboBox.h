// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/windows/ListBox.h"
#include "installer/windows/Window.h"

#include <QFont>
#include <QImage>
#include <QString>

#include <array>

// The installer's drop-down selection control: a child window painted from skin images that
// opens its KListBox below itself. Reports each selection to its parent as WM_COMMAND with
// its id and notification 1. UI thread only.
class KComboBox : public CWindow {
public:
    static constexpr int kListId = 0xBEEF;
    enum Look { Normal = 0, Pressed = 1, Hover = 2 };

    KComboBox();
    ~KComboBox() override;

    // 1, or 0 when the window cannot be created.
    int Create(QWidget* parentWindow, const QRect& rect, int controlId);
    int AddItem(const QString& text, int value, int data);
    int GetSelection(QString* textOut, int* dataOut) const;
    void SelectItem(int index);
    void SetListHeight(int pixels);
    void SetImage(int x, int y);
    void OpenList(int index);

    int GetLook() const { return m_look; }
    bool IsListOpened() const { return m_listOpened; }
    QString ShownText() const { return m_shownText; }
    KListBox& List() { return m_list; }

    bool WindowProc(QEvent* event) override;

private:
    void buildBitmaps();
    void setLook(int look);
    void paint();
    void buttonUp();
    bool handleMessage(WindowMessage& message);

    int m_listHeight = 60;
    int m_look = Normal;
    int m_offsetX = 0;
    int m_offsetY = 0;
    std::array<QImage, 3> m_bitmaps;
    QFont m_font;
    KListBox m_list;
    int m_controlId = 0;
    QString m_shownText;
    bool m_listOpened = false;
};
