// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/suite/KFileDialog.h"

#include "platform/suite/FileDialogFilter.h"
#include "platform/suite/FolderType.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

// Refuses read-only answers when asked to.
class CKFileDialog::Dialog : public QFileDialog {
public:
    Dialog(QWidget* parent, unsigned flags) : QFileDialog(parent), m_flags(flags) {}

    void accept() override
    {
        // Returning without calling the base accept keeps the dialog open for another choice.
        // Checking the first file is enough, since the file modes set by CKFileDialog allow only
        // one.
        const QStringList chosen = selectedFiles();
        if ((m_flags & ofn::kNoReadOnlyReturn) && !chosen.isEmpty() && isReadOnly(chosen.first())) {
            QMessageBox::warning(this, windowTitle(),
                                 QStringLiteral("%1\nThe file or its folder is read-only. Choose another name.")
                                     .arg(QFileInfo(chosen.first()).fileName()));
            return;
        }
        QFileDialog::accept();
    }

private:
    static bool isReadOnly(const QString& path)
    {
        const QFileInfo file(path);
        // An existing file is judged by its own write permission; a new one by its folder, where
        // it would have to be created.
        if (file.exists())
            return !file.isWritable();
        return !QFileInfo(file.absolutePath()).isWritable();
    }

    unsigned m_flags;
};

CKFileDialog::CKFileDialog(bool open, const QString& defaultExtension, const QString& fileName,
                           unsigned flags, const QString& filter, QWidget* parent)
    : m_dialog(std::make_unique<Dialog>(parent, flags))
{
    QFileDialog& d = *m_dialog;
    // A window of its own does not take its owner's direction by itself.
    if (parent)
        d.setLayoutDirection(parent->layoutDirection());
    // Qt's own dialog is needed for the accept() override and the side bar places to take effect;
    // a desktop dialog may bypass both.
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setOption(QFileDialog::HideNameFilterDetails);
    d.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // kFileMustExist counts only when opening; a save dialog accepts new names whatever the flags.
    d.setFileMode(open && (flags & ofn::kFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The option is a negative one, so the flag is inverted: without kOverwritePrompt no question
    // is asked.
    d.setOption(QFileDialog::DontConfirmOverwrite, !(flags & ofn::kOverwritePrompt));
    QString suffix = defaultExtension;
    if (suffix.startsWith(u'.'))
        suffix.remove(0, 1);
    d.setDefaultSuffix(suffix);
    const QStringList filters = nameFiltersOf(filter);
    if (!filters.isEmpty())
        d.setNameFilters(filters);
    // An existing folder becomes the starting place; anything else that is not empty is
    // preselected as a file name. An empty name leaves the dialog's own start folder.
    if (QFileInfo(fileName).isDir())
        d.setDirectory(fileName);
    else if (!fileName.isEmpty())
        d.selectFile(fileName);
    // A folder under the cursor is reported as an empty path. The connection ends with the dialog,
    // which this object owns, so the captured pointer does not outlive it.
    QObject::connect(&d, &QFileDialog::currentChanged, &d,
                     [this](const QString& path) { OnFileNameChange(QFileInfo(path).isFile() ? path : QString()); });
}

// Defined here because unique_ptr needs the complete Dialog class to delete it.
CKFileDialog::~CKFileDialog() = default;

void CKFileDialog::EnablePhoneFolders(bool enable)
{
    // Takes effect at the next DoModal, when setUp reads it.
    m_phoneFolders = enable;
}

QFileDialog& CKFileDialog::dialog() const
{
    return *m_dialog;
}

// The usual places, then one entry per message folder of each connected phone.
void CKFileDialog::setUp()
{
    // Rebuilt on each DoModal, so phones connected since the last run appear.
    QList<QUrl> places{QUrl::fromLocalFile(QDir::homePath())};
    if (m_phoneFolders)
        for (const QString& folder : phoneMessageFolders())
            places << QUrl::fromLocalFile(folder);
    m_dialog->setSidebarUrls(places);
    OnInitDone();
}

int CKFileDialog::DoModal()
{
    setUp();
    if (m_dialog->exec() != QDialog::Accepted || m_dialog->selectedFiles().isEmpty())
        return kCancel;
    // Stored only on acceptance; a cancelled run leaves the path of an earlier one in place.
    m_pathName = m_dialog->selectedFiles().first();
    return kOk;
}

QString CKFileDialog::GetPathName() const
{
    return m_pathName;
}

QString CKFileDialog::GetFileExt() const
{
    // Only the part after the last dot: "a.tar.gz" gives "gz".
    return QFileInfo(m_pathName).suffix();
}
