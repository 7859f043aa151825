// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class StripHost;

// The rounded tile after the last page of the storyboard: a click on it asks for a new page.
// UI thread only.
class CAddPageWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 140;
    static constexpr int kHeight = 170;

    CAddPageWnd(QWidget* parent, const StripHost& host);

    void SetText(const QString& text);
    const QString& text() const { return m_caption; }

signals:
    // The pointer moved over the tile; x in global coordinates.
    void rulerMark(int globalX);
    void addPage();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_caption;
    bool m_pressed = false;
    QColor m_background;
    QColor m_outline;
    QColor m_textColour;
};
