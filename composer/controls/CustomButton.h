// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/smil/SmilTypes.h"
#include "platform/suite/BitmapUtil.h"

#include <QPushButton>
#include <QRect>
#include <QString>

#include <cstdint>

class QWidget;

// An owner-drawn push button with its own colours; with the bitmap style it shows an image
// scaled to the button by a region fit mode. Colours are COLORREF values. UI thread only.
class CCustomButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr std::uint32_t kBitmapStyle = 0x80; // shows the image instead of the text

    CCustomButton();

    // A visible child of `parent` at `rect` with `id` as its "controlId".
    void Create(const QString& text, std::uint32_t style, const QRect& rect, QWidget* parent,
                unsigned id);
    // Returns the previous colour.
    std::uint32_t SetBkColor(std::uint32_t colour);
    std::uint32_t GetBkColor() const { return m_background; }
    // Keeps a copy of `bitmap` (none for a null one) and drops any scaled copy; SetFitMode
    // scales it.
    void SetBitmap(const QImage& bitmap);
    void SetFitMode(FitMode mode);

    std::uint32_t style() const { return m_style; }
    // The image painted: the scaled copy, else the source; null without one.
    const QImage* shownImage() const;
    // Where the text goes: one centred line when it fits, else a wrapped block centred
    // vertically, 2 pixels in from each side.
    struct TextLayout {
        QRect rect;
        int flags;
    };
    TextLayout textLayout() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect innerRect() const;
    void ScaleBitmap();
    void drawBorder(QPainter& painter, const QRect& rect) const;
    void drawImage(QPainter& painter, const QRect& rect) const;
    void drawText(QPainter& painter) const;

    std::uint32_t m_background;
    std::uint32_t m_text;
    std::uint32_t m_disabledText;
    bool m_focus = false;
    FitMode m_fitMode = FitMode::Hidden;
    std::uint32_t m_style = 0;
    CKBitmapUtil m_bitmaps; // source Loaded, scaled copy Resized
};
