// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/controls/SkinnedButton.h"

#include "platform/resources/ResourceChain.h"
#include "platform/suite/BitmapButton.h"
#include "platform/suite/DialogBuilder.h"

#include <QAbstractButton>
#include <QVariant>
#include <QWidget>

#include <array>
#include <cstdint>
#include <new>

namespace {

// Builds the composer's textured push button and can put one in place of a control in a finished
// dialog. The shape and the four state textures are each made of a left, a middle and a right
// picture, all taken from one resource module. The replacing function reads the old control's
// place and text, builds the button through the creating function, then hides the control and
// forwards clicks to it.
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr int kMaxTextLength = 259; // 260 with the terminator

struct Texture {
    std::uint32_t left, middle, right;
};
// Its left picture also serves as the key that finds the module, so the other pictures are looked
// for in that same module.
constexpr Texture kNormal{279, 269, 270};
// By CKBitmapButton::State; disabled wears the normal texture.
constexpr std::array<Texture, 4> kTextures{kNormal, Texture{274, 276, 275},
                                           Texture{271, 273, 272}, kNormal};

} // namespace

std::unique_ptr<CKBitmapButton> CreateSkinnedButton(QWidget* parent, QRect rect, int id,
                                                    const QString& text,
                                                    const ResourceChain& resources)
{
    std::unique_ptr<CKBitmapButton> button(new (std::nothrow) CKBitmapButton);
    if (!button)
        return nullptr;
    const ResourceModule* module = resources.moduleWith(restype::kPng, kNormal.left);
    button->SetShapeMasks(module, kNormal.left, kNormal.middle, kNormal.right, 1, kWhite);
    // The index is the button's state number, so the order of the table must follow the State
    // enum.
    for (std::size_t state = 0; state < kTextures.size(); ++state)
        button->SetTextureBitmaps(int(state), module, kTextures[state].left,
                                  kTextures[state].middle, kTextures[state].right);
    // The caller's height is replaced. This comes after the shape masks are set, since the minimum
    // size is that of the shape.
    rect.setHeight(button->GetMinShapeSize().height());
    button->Create(parent, rect, id, text, 0);
    return button;
}

std::unique_ptr<CKBitmapButton> ReplaceDialogButton(QWidget* dialog, int id, const QString& text,
                                                    const ResourceChain& resources)
{
    QWidget* control = dialog ? DialogBuilder::control(*dialog, id) : nullptr;
    if (!control)
        return nullptr;
    // Mapped to the dialog because the control may sit inside another child widget.
    const QRect rect(control->mapTo(dialog, QPoint(0, 0)), control->size());
    // Only a null text falls back to the control's label; an empty but non-null one gives a blank
    // button.
    const QString label =
        text.isNull() ? control->property("text").toString().left(kMaxTextLength) : text;
    std::unique_ptr<CKBitmapButton> button = CreateSkinnedButton(dialog, rect, id, label, resources);
    // The control stays alive as the receiver of the forwarded click. One that is not a button is
    // hidden too, but gets no clicks.
    control->hide();
    // The dialog's handlers for the id listen to the replaced control; a click of the skinned
    // button clicks it.
    if (auto* replaced = qobject_cast<QAbstractButton*>(control))
        QObject::connect(button.get(), &CKBitmapButton::commandIssued, replaced,
                         [replaced] { replaced->click(); });
    return button;
}
