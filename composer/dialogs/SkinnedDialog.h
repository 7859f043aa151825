// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "composer/controls/DlgFrame.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

class AppProfile;
class CKBitmapButton;
class CZintroApp;
class ResourceChain;

// What the composer's small dialogs take from the application.
struct DialogContext {
    const ResourceChain& resources;
    std::uint32_t background;   // colour 3 (COLORREF)
    std::uint32_t maskColour;   // colour 27: transparent in the image lists
    bool rightToLeft;
    const AppProfile* profile;  // null: choices are not stored
    std::function<void(unsigned)> help;

    static DialogContext of(CZintroApp& app);
};

// A modal dialog of the composer built from its template (mirrored for right-to-left), with the
// skin band around its controls, the background colour inside it, skinned OK and Cancel and F1
// for its help context. UI thread only.
class SkinnedDialog : public QDialog {
public:
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    // What DoModal answers when the template cannot be had.
    static constexpr int kNotShown = -1;

    SkinnedDialog(const DialogContext& context, std::uint32_t templateId, unsigned helpContext, QWidget* parent);
    ~SkinnedDialog() override;

    // kIdOk, kIdCancel, or kNotShown without a template.
    int DoModal();
    bool hasTemplate() const { return m_hasTemplate; }

    // The template's control `id`, or null.
    QWidget* item(int id) const;
    // OK, the template's button and its skinned face together.
    void setOkEnabled(bool enable);
    bool isOkEnabled() const;

protected:
    // Skin band, moving the controls `moved` out of it, and skinned OK and Cancel with texts.
    void setUpSkin(std::initializer_list<int> moved, const QString& okText, const QString& cancelText);
    void setItemText(int id, const QString& text) const;
    QString text(std::uint32_t id) const;
    const DialogContext& context() const { return m_context; }
    // The area inside the skin band.
    QRect innerRect() const;

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    const DialogContext& m_context;
    unsigned m_helpContext;
    bool m_hasTemplate = false;
    CDlgFrame m_frame;
    std::unique_ptr<CKBitmapButton> m_ok;
    std::unique_ptr<CKBitmapButton> m_cancel;
};
