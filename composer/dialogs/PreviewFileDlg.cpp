// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/dialogs/PreviewFileDlg.h"

#include "platform/registry/Profile.h"
#include "platform/resources/ResourceChain.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QVBoxLayout>

namespace {

constexpr std::uint32_t kPreviewText = 61211;
constexpr int kCheckId = 1037;
constexpr int kPaneId = 1036;
// The pane's room beside the file list, in pixels.
constexpr int kPaneWidth = 200;
constexpr int kPaneGap = 6;

const QString kSection = QStringLiteral("Settings\\");
const QString kFolderEntry = QStringLiteral("Last_Used_Folder");
const QString kPreviewEntry = QStringLiteral("Show_File_Preview");

} // namespace

CPreviewFileDlg::CPreviewFileDlg(const ResourceChain& texts, const AppProfile* profile, const QString& defaultExtension,
                                 const QString& fileName, unsigned flags, const QString& filter, QWidget* parent)
    : CKFileDialog(true, defaultExtension, fileName, flags | ofn::kFileMustExist, filter, parent), m_profile(profile),
      m_startsInFolder(!fileName.isEmpty())
{
    auto* panel = new QWidget(&dialog());
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kPaneGap);
    m_check = new QCheckBox(texts.string(kPreviewText), panel);
    m_check->setProperty("controlId", kCheckId);
    m_pane = new QFrame(panel);
    m_pane->setProperty("controlId", kPaneId);
    m_pane->setObjectName(QStringLiteral("PreviewPane"));
    m_pane->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_pane->setMinimumWidth(kPaneWidth);
    column->addWidget(m_check);
    column->addWidget(m_pane, 1);
    // Beside the file list, its top level with the list's.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog().layout()))
        grid->addWidget(panel, 1, grid->columnCount(), 1, 1);
    QObject::connect(m_check, &QCheckBox::toggled, m_check, [this](bool on) {
        m_showPreview = on;
        updatePreview(m_selected);
    });
}

int CPreviewFileDlg::DoModal()
{
    if (m_profile) {
        const QString folder = m_profile->getString(kSection, kFolderEntry);
        if (!m_startsInFolder && !folder.isEmpty() && QFileInfo(folder).isDir())
            dialog().setDirectory(folder);
        m_showPreview = m_profile->getInt(kSection, kPreviewEntry, 0) != 0;
    }
    EnablePhoneFolders(true);
    const int result = CKFileDialog::DoModal();
    if (result == kOk && m_profile) {
        m_profile->writeString(kSection, kFolderEntry, QFileInfo(GetPathName()).absolutePath());
        m_profile->writeInt(kSection, kPreviewEntry, m_showPreview ? 1 : 0);
    }
    return result;
}

void CPreviewFileDlg::OnInitDone()
{
    const QSignalBlocker quiet(m_check);
    m_check->setChecked(m_showPreview);
}

void CPreviewFileDlg::OnFileNameChange(const QString& path)
{
    m_selected = path;
    updatePreview(path);
}

// The file the pane is to show follows the cursor while the preview is on.
void CPreviewFileDlg::updatePreview(const QString& path)
{
    if (!m_showPreview)
        m_shownFile.clear();
    else if (!path.isEmpty() && path != m_shownFile)
        m_shownFile = path;
}
