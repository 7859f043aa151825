// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/dialogs/LayoutSelectorDlg.h"

#include "composer/dialogs/ImageList.h"
#include "platform/registry/Profile.h"

#include <QCheckBox>
#include <QListWidget>

namespace {

// Offers the four page layouts as a row of pictures with a check box for the default. The
// constructor loads the profile's values into the controls, and the list's signals then keep
// m_layout in step with the current row. The dialog closes through done, which writes the check
// box and the selection back to the profile once. Without a profile it starts at layout 0,
// unchecked, and stores nothing.
constexpr std::uint32_t kTemplate = 171;
constexpr unsigned kHelpContext = 2002;
constexpr int kList = 1044;
constexpr int kUseDefault = 1043;
constexpr std::uint32_t kCaption = 61299;
constexpr std::uint32_t kUseDefaultText = 61300;
constexpr std::uint32_t kOkText = 61301;
constexpr std::uint32_t kCancelText = 61262;
constexpr std::uint32_t kImages = 172;
constexpr int kImageWidth = 32;

const QString kSection = QStringLiteral("Settings\\");
const QString kUseDefaultEntry = QStringLiteral("Layout_Use_Default");
const QString kIndexEntry = QStringLiteral("Layout_Index_Def");

struct Item {
    std::uint32_t text;
    int image;
    int mirroredImage; // right to left, the side-by-side layouts swap their pictures
};
// The position in this table is the list row and so the layout index. Right to left, layout 2
// shows image 3 and layout 3 shows image 2, but their indexes stay the same.
constexpr Item kItems[CLayoutSelectorDlg::kLayoutCount] = {
    {61239, 1, 1}, {61240, 0, 0}, {61241, 2, 3}, {61242, 3, 2}};

} // namespace

CLayoutSelectorDlg::CLayoutSelectorDlg(const DialogContext& context, QWidget* parent)
    : SkinnedDialog(context, kTemplate, kHelpContext, parent)
{
    setWindowTitle(text(kCaption));
    setItemText(kUseDefault, text(kUseDefaultText));
    const std::vector<QIcon> images = LoadImageList(context.resources, kImages, kImageWidth, context.maskColour);
    const AppProfile* profile = context.profile;
    if (auto* check = qobject_cast<QCheckBox*>(item(kUseDefault)))
        check->setChecked(profile && profile->getInt(kSection, kUseDefaultEntry, 0) != 0);
    if (QListWidget* layouts = list()) {
        layouts->setIconSize(QSize(kImageWidth, kImageWidth));
        // Room for a name of a few words under each picture, all four in one row.
        const int inner = layouts->width() - 2 * layouts->frameWidth() - 2;
        layouts->setWrapping(false);
        // With 296 pixels inside, each cell is 296 / 4 - 2 = 72 wide, so four take 288 and fit
        // without a scroll bar. The height leaves four text lines below the picture.
        layouts->setGridSize(QSize(inner / kLayoutCount - 2, kImageWidth + 4 * fontMetrics().lineSpacing()));
        layouts->setSelectionMode(QAbstractItemView::SingleSelection);
        for (const Item& entry : kItems) {
            const auto image = std::size_t(context.rightToLeft ? entry.mirroredImage : entry.image);
            // If the image strip is missing or too short, the layout is still listed, with an
            // empty icon.
            layouts->addItem(new QListWidgetItem(image < images.size() ? images[image] : QIcon(), text(entry.text)));
        }
        const int stored = profile ? profile->getInt(kSection, kIndexEntry, 0) : 0;
        // A stored index outside 0 to 3 falls back to the first layout.
        m_layout = stored >= 0 && stored < kLayoutCount ? stored : 0;
        layouts->setCurrentRow(m_layout);
        // Connected after the stored row is set, so it sees only later changes. Row -1 means no
        // current item, and the last layout is then kept.
        connect(layouts, &QListWidget::currentRowChanged, this, [this](int row) {
            if (row >= 0)
                m_layout = row;
        });
        // Only a double click on a layout chooses it; one beside the items does nothing.
        connect(layouts, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* hit) {
            // Set before accept, so GetLayout already gives the clicked layout when the dialog
            // ends.
            m_layout = list()->row(hit);
            accept();
        });
    }
    setUpSkin({kList, kUseDefault, kIdOk, kIdCancel}, text(kOkText), text(kCancelText));
}

QListWidget* CLayoutSelectorDlg::list() const
{
    return qobject_cast<QListWidget*>(item(kList));
}

void CLayoutSelectorDlg::done(int result)
{
    // m_stored keeps a second call of done from writing the profile again.
    if (!m_stored && context().profile) {
        m_stored = true;
        const auto* check = qobject_cast<QCheckBox*>(item(kUseDefault));
        const QListWidget* layouts = list();
        const QList<QListWidgetItem*> selected = layouts ? layouts->selectedItems() : QList<QListWidgetItem*>();
        context().profile->writeInt(kSection, kUseDefaultEntry, check && check->isChecked() ? 1 : 0);
        // Stores the selected row rather than m_layout; with nothing selected, 0 is written.
        context().profile->writeInt(kSection, kIndexEntry, selected.isEmpty() ? 0 : layouts->row(selected.first()));
    }
    SkinnedDialog::done(result);
}
