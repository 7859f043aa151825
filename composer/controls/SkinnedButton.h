// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QString>

#include <memory>

class CKBitmapButton;
class QWidget;
class ResourceChain;

// The composer's skinned push button: the suite's bitmap button textured with the composer's
// button PNGs (from the first module of `resources` that holds PNG 279), at the rectangle's
// position and width and the skin's minimum height. A failing creation still returns the button.
std::unique_ptr<CKBitmapButton> CreateSkinnedButton(QWidget* parent, QRect rect, int id,
                                                    const QString& text,
                                                    const ResourceChain& resources);

// Puts a skinned button with the same id, place and width over the dialog's control `id`
// ("controlId" property) and hides that control; a null `text` takes the control's own text.
// A click of the skinned button clicks the hidden control, so the dialog's handlers for the id
// (connected to that control) run as before.
// Null, with the dialog untouched, when there is no such control.
std::unique_ptr<CKBitmapButton> ReplaceDialogButton(QWidget* dialog, int id, const QString& text,
                                                    const ResourceChain& resources);
