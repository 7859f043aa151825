// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QStringList>
#include <QWidget>

#include <cstdint>

// The options sheet's tab control in the composer's light look: rounded tabs in the inactive
// colour, the selected one in the page colour and open into the page body below. It covers the
// tabs and the body; the sheet lays the pages over body(). Right to left, the drawing is mirrored
// and the captions are not. UI thread only.
class CKavexTabCtrl : public QWidget {
    Q_OBJECT
public:
    // COLORREF values (red in the low byte).
    static constexpr std::uint32_t kOutlineColour = 0xBBBBBB;
    static constexpr std::uint32_t kPageColour = 0xF6F4F3;
    static constexpr std::uint32_t kTabColour = 0xDADADA;
    static constexpr int kMinTabWidth = 50;
    static constexpr int kTabHeight = 24;

    explicit CKavexTabCtrl(QWidget* parent = nullptr);

    int addTab(const QString& caption);
    void setTabText(int index, const QString& caption);
    QString tabText(int index) const;
    int count() const { return int(m_captions.size()); }
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);

    // The item rectangle of tab `index` in left-to-right coordinates (as the system reports it).
    QRect tabRect(int index) const;
    // The page area, in this widget's own (mirrored when right to left) coordinates.
    QRect body() const;

signals:
    // The user clicked tab `index`; the owner decides whether the selection moves.
    void tabClicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QRect toWidget(const QRect& rect) const;

    QStringList m_captions;
    int m_current = -1;
};
