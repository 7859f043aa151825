// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

class QFileDialog;
class QWidget;

// The common dialog's flags (OFN_*) that the file dialog honours.
namespace ofn {
inline constexpr unsigned kOverwritePrompt = 0x2;
inline constexpr unsigned kHideReadOnly = 0x4;
inline constexpr unsigned kFileMustExist = 0x1000;
inline constexpr unsigned kNoReadOnlyReturn = 0x8000;
} // namespace ofn

// The suite's file dialog: Qt's own (never the desktop's) dialog, with the message folders of
// the connected phones in its side bar. Open or save; the filter is in the
// "Description|*.a;*.b|...|" form. UI thread only.
class CKFileDialog {
public:
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;

    // `fileName` may hold a folder: the dialog starts there.
    CKFileDialog(bool open, const QString& defaultExtension, const QString& fileName, unsigned flags,
                 const QString& filter, QWidget* parent);
    virtual ~CKFileDialog();
    CKFileDialog(const CKFileDialog&) = delete;
    CKFileDialog& operator=(const CKFileDialog&) = delete;

    // Phone folders in the side bar; on by default.
    void EnablePhoneFolders(bool enable);
    // kOk with a chosen path, else kCancel.
    virtual int DoModal();
    // The chosen file; empty before OK.
    QString GetPathName() const;
    // The chosen file's extension, without the dot.
    QString GetFileExt() const;

    // The dialog itself, for a subclass that adds to it and for tests that drive it.
    QFileDialog& dialog() const;

protected:
    // Once the dialog is set up, before it shows.
    virtual void OnInitDone() {}
    // Whenever the file under the cursor changes; `path` is empty for none.
    virtual void OnFileNameChange(const QString& path) { (void)path; }

private:
    class Dialog;
    void setUp();

    std::unique_ptr<Dialog> m_dialog;
    bool m_phoneFolders = true;
    QString m_pathName;
};
