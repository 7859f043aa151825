// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QImage>

#include <cstdint>
#include <memory>

class QWidget;
class ResourceModule;

// What the program hands the about box. `size` must be 36, the size the record was made for;
// the texts are string ids of the language module, the picture a PNG of the graphics module.
struct ABOUTBOXPARAMS {
    static constexpr std::uint32_t kSize = 36; // the record's size in the suite's interface
    std::uint32_t size = kSize;
    const ResourceModule* instance = nullptr; // the program's own resources
    const ResourceModule* language = nullptr;
    const ResourceModule* graphics = nullptr;
    QWidget* parent = nullptr;
    std::uint32_t bitmap = 0;
    std::uint32_t title = 0;
    std::uint32_t version = 0;
    std::uint32_t copyright = 0;
};

class CCommonAboutDlg {
public:
    // 1 when the record is accepted (right size, both modules, the picture present), else 0.
    int SetAboutBoxParams(const ABOUTBOXPARAMS& params);
    // Shows the box modally; 0 when no record was accepted.
    int DoModal();
    // The box for the accepted record, not shown; null without one.
    std::unique_ptr<QDialog> createDialog() const;

private:
    std::unique_ptr<ABOUTBOXPARAMS> m_params;
};

// The dialog itself: the picture beside the title, the version and the copyright.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(const ABOUTBOXPARAMS& params);
};
