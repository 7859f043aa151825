// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/suite/BitmapUtil.h"

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>

class ResourceModule;

// A push button drawn from three-slice textures (left cap, stretched middle, right cap), one set
// per state, and shaped by the transparency of three shape slices. A click emits commandIssued
// with the button's id, the way the owner's command handler expects it.
class CKBitmapButton : public QWidget {
    Q_OBJECT
public:
    enum State { Normal = 0, Pressed = 1, Hover = 2, Disabled = 3 };

    CKBitmapButton();
    ~CKBitmapButton() override;

    // The slices whose shape the button takes; a pixel of `transparent` colour in a slice's mask
    // (its alpha when `fromAlpha`) lies outside the button.
    void SetShapeMasks(const ResourceModule* module, std::uint32_t left, std::uint32_t middle,
                       std::uint32_t right, int fromAlpha, std::uint32_t transparent);
    void SetTextureBitmaps(int state, const ResourceModule* module, std::uint32_t left,
                           std::uint32_t middle, std::uint32_t right);
    // The smallest size the shape can be drawn at: both caps side by side, the tallest slice.
    QSize GetMinShapeSize() const;
    // Becomes a child of `parent` at `rect`, visible and enabled; false without a parent.
    bool Create(QWidget* parent, const QRect& rect, int id, const QString& text, std::uint32_t style);
    void SetButtonText(const QString& text);
    void EnableButton(bool enable);
    QWidget* GetButtonHwnd() { return this; }
    void Repaint() { update(); }

    int id() const { return m_id; }
    State state() const { return m_state; }
    const QString& text() const { return m_text; }

signals:
    void commandIssued(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Slices {
        CKBitmapUtil bitmaps; // Loaded at index 0 left, 1 middle, 2 right
    };
    static void loadSlices(Slices& slices, const ResourceModule* module, std::uint32_t left,
                           std::uint32_t middle, std::uint32_t right);
    QImage compose(const Slices& slices, BitmapType kind) const;
    void updateShape();
    void setState(State state);

    Slices m_shape;
    bool m_shapeFromAlpha = true;
    std::uint32_t m_transparent = 0xFFFFFF;
    std::array<Slices, 4> m_textures;
    int m_id = 0;
    QString m_text;
    State m_state = Normal;
};
