// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/windows/Window.h"

class QTextEdit;

// The read-only field that shows the licence text. Loaded text is only ever shown: no links,
// images or other resources of it are followed. UI thread only.
class CRichEditControl : public CWindow {
public:
    CRichEditControl() = default;

    // The field over `rect` in `page`; nothing without the page's window.
    void Create(CWindow* page, const QRect& rect, int controlId);
    // Replaces the content with the file: RTF, or UTF-16LE plain text. False when the file
    // cannot be read; the field then keeps its text.
    bool LoadFile(const QString& path, bool isRtf);
    void Clear();

    bool WindowProc(QEvent* event) override;

private:
    QTextEdit* m_edit = nullptr;
};

// The visible text of an RTF document: paragraphs, tabs, escaped and Unicode characters;
// destinations that hold no body text (font and colour tables, pictures, fields' instructions)
// are skipped.
QString RtfToPlainText(const QByteArray& rtf);
// UTF-16LE bytes as text, without a leading byte-order mark; a trailing odd byte is dropped.
QString Utf16LeToText(const QByteArray& bytes);
