// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTimer>
#include <QWidget>

// The picture of a transfer under way: a computer, a phone and the message moving between them,
// from left to right (right to left in a mirrored layout). Plays from start() until stop().
class TransferAnimation : public QWidget {
    Q_OBJECT
public:
    explicit TransferAnimation(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    void start();
    void stop();
    bool isPlaying() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer m_timer;
    int m_frame = 0;
};
