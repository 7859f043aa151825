// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/dialogs/PreviewFileDlg.h"

#include "composer/controls/PreviewControl.h"
#include "platform/registry/Profile.h"
#include "platform/resources/ResourceChain.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QVBoxLayout>

namespace {

// Puts a check box and a preview pane into the open dialog's grid and keeps them in step with the
// selection. DoModal reads the stored folder and check state before the dialog runs, and
// OnInitDone copies that state to the check box. From then on a toggle and a selection change both
// end in updatePreview, which decides from m_showPreview and m_shownFile whether to load, close or
// leave the pane. Afterwards the pane is closed, and folder and check state are written back only
// on OK.
constexpr std::uint32_t kPreviewText = 61211;
constexpr int kCheckId = 1037;
constexpr int kPaneId = 1036;
// The pane's room beside the file list, in pixels.
constexpr int kPaneWidth = 200;
constexpr int kPaneGap = 6;

const QString kSection = QStringLiteral("Settings\\");
const QString kFolderEntry = QStringLiteral("Last_Used_Folder");
const QString kPreviewEntry = QStringLiteral("Show_File_Preview");

// The system's button face as a COLORREF: the pane wears it in both of its parts.
std::uint32_t buttonFace()
{
    const QColor face = QApplication::palette().color(QPalette::Button);
    // Red goes into the lowest byte and blue into the third: a face of red 212, green 208, blue
    // 200 gives 0xC8D0D4.
    return std::uint32_t(face.red()) | std::uint32_t(face.green()) << 8 | std::uint32_t(face.blue()) << 16;
}

// Qt keeps override cursors on a stack, so each set needs exactly one restore. The destructor
// gives it on every way out; a copy would restore a cursor it never set.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

CPreviewFileDlg::CPreviewFileDlg(const ResourceChain& resources, const AppProfile* profile, const QString& defaultExtension,
                                 const QString& fileName, unsigned flags, const QString& filter, QWidget* parent)
    : CKFileDialog(true, defaultExtension, fileName, flags | ofn::kFileMustExist, filter, parent), m_profile(profile),
      m_startsInFolder(!fileName.isEmpty())
{
    auto* panel = new QWidget(&dialog());
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kPaneGap);
    m_check = new QCheckBox(resources.string(kPreviewText), panel);
    m_check->setProperty("controlId", kCheckId);
    m_pane = new CPreviewControl(resources);
    m_pane->SetColors(buttonFace(), buttonFace());
    m_pane->Create(panel, QRect(0, 0, kPaneWidth, kPaneWidth), m_check->text());
    m_pane->setProperty("controlId", kPaneId);
    m_pane->setMinimumWidth(kPaneWidth);
    column->addWidget(m_check);
    column->addWidget(m_pane, 1);
    // Beside the file list, its top level with the list's.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog().layout()))
        grid->addWidget(panel, 1, grid->columnCount(), 1, 1);
    // m_selected is recorded even while the preview is off, so switching it on shows the file
    // already under the cursor.
    QObject::connect(m_check, &QCheckBox::toggled, m_check, [this](bool on) {
        m_showPreview = on;
        updatePreview(m_selected);
    });
}

void CPreviewFileDlg::AddModule(CModuleHelper* client)
{
    m_pane->AddModule(client);
}

int CPreviewFileDlg::DoModal()
{
    if (m_profile) {
        const QString folder = m_profile->getString(kSection, kFolderEntry);
        // A file name given to the constructor wins over the stored folder, and a stored folder
        // that no longer exists is passed over.
        if (!m_startsInFolder && !folder.isEmpty() && QFileInfo(folder).isDir())
            dialog().setDirectory(folder);
        m_showPreview = m_profile->getInt(kSection, kPreviewEntry, 0) != 0;
    }
    EnablePhoneFolders(true);
    const int result = CKFileDialog::DoModal();
    m_pane->Close();
    if (result == kOk && m_profile) {
        m_profile->writeString(kSection, kFolderEntry, QFileInfo(GetPathName()).absolutePath());
        m_profile->writeInt(kSection, kPreviewEntry, m_showPreview ? 1 : 0);
    }
    return result;
}

void CPreviewFileDlg::OnInitDone()
{
    // Without the blocker setChecked would emit toggled and run updatePreview before the user has
    // done anything.
    const QSignalBlocker quiet(m_check);
    m_check->setChecked(m_showPreview);
}

void CPreviewFileDlg::OnFileNameChange(const QString& path)
{
    m_selected = path;
    updatePreview(path);
}

// The pane follows the cursor while the preview is on; the same file twice is not reloaded.
void CPreviewFileDlg::updatePreview(const QString& path)
{
    const BusyCursor busy;
    if (!m_showPreview) {
        m_pane->Close();
        // Forgetting the file lets the next switch-on load it again; otherwise it would count as
        // already shown and the pane would stay closed. While the preview is on, an empty path
        // leaves the pane as it is.
        m_shownFile.clear();
    } else if (!path.isEmpty() && path != m_shownFile) {
        m_shownFile = path;
        m_pane->LoadFile(path);
    }
}
