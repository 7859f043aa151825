// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/dialogs/MessageClassDlg.h"

#include "composer/dialogs/ImageList.h"
#include "message/document/ErrorReporting.h"
#include "message/smil/EditorCapability.h"
#include "platform/registry/Profile.h"
#include "platform/suite/BitmapUtil.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QListWidget>
#include <QPainter>
#include <QStyle>

namespace {

// Offers the message classes from a minimum up to kLastClass and shows the limits of the one
// selected. The caller sets the current and the minimum class after construction, so the list is
// filled on the first show event and not in the constructor. A change of the current item runs
// describe, which sets m_class and builds the title, details and note that paintEvent draws inside
// the details box. accept stores the default and closes the dialog, but only once there is a
// class.
constexpr std::uint32_t kTemplate = 287;
constexpr unsigned kHelpContext = 2009;
constexpr int kList = 1079;
constexpr int kDetailsBox = 1081;
constexpr int kUseDefault = 1082;
constexpr int kFirstText = 1080;
constexpr int kLastText = 1084;
constexpr std::uint32_t kFirstString = 61319;
constexpr std::uint32_t kCaption = 61318;
constexpr std::uint32_t kOkText = 61301;
constexpr std::uint32_t kCancelText = 61262;
constexpr std::uint32_t kImages = 300;
constexpr int kImageWidth = 32;
constexpr std::uint32_t kSizeFormat = 61329;
constexpr std::uint32_t kKilobytes = 61217;
constexpr std::uint32_t kPictureFormat = 61330;
constexpr std::uint32_t kSoundFormat = 61331;
constexpr std::uint32_t kVideoFormat = 61332;
constexpr std::uint32_t kAmr = 61333;
constexpr std::uint32_t kOtherSound = 61334;
constexpr std::uint32_t kVideoKinds = 61335;
constexpr std::uint32_t kNoteCommon = 62004;
constexpr std::uint32_t kNoteNewer = 62005;

const QString kSection = QStringLiteral("Settings\\");
const QString kUseDefaultEntry = QStringLiteral("Use_Def_Msg_Class");
const QString kClassEntry = QStringLiteral("Def_Msg_Class");

// Item text by class, 0 to 4.
constexpr std::uint32_t kClassNames[] = {61328, 61327, 61326, 61325, 61324};

} // namespace

CMessageClassDlg::CMessageClassDlg(const DialogContext& context, QWidget* parent)
    : SkinnedDialog(context, kTemplate, kHelpContext, parent)
{
    setWindowTitle(text(kCaption));
    // Control ids and string ids run in parallel: control 1080 takes string 61319 and control 1084
    // takes 61323. A new control in this range needs its string at the same offset.
    for (int id = kFirstText; id <= kLastText; ++id)
        setItemText(id, text(kFirstString + std::uint32_t(id - kFirstText)));
    // The same offset rule gives the group box string 61320, set here as its title.
    if (auto* box = qobject_cast<QGroupBox*>(item(kDetailsBox)))
        box->setTitle(text(kFirstString + std::uint32_t(kDetailsBox - kFirstText)));
    if (auto* check = qobject_cast<QCheckBox*>(item(kUseDefault)))
        check->setChecked(context.profile && context.profile->getInt(kSection, kUseDefaultEntry, 0) != 0);
    m_normal = font();
    m_bold = font();
    m_bold.setBold(true);
    if (QListWidget* classes = list()) {
        classes->setIconSize(QSize(kImageWidth, kImageWidth));
        classes->setSelectionMode(QAbstractItemView::SingleSelection);
        connect(classes, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* current) {
            if (current)
                describe(*current);
        });
        // Takes the class from the item that was hit, then goes through accept, so a double click
        // stores the default just as OK does.
        connect(classes, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* hit) {
            m_class = hit->data(Qt::UserRole).toInt();
            accept();
        });
    }
    setUpSkin({kIdOk, kIdCancel, 1080, kList, kDetailsBox, kUseDefault, 1083, 1084}, text(kOkText), text(kCancelText));
    // OK stays disabled until a class is known, either from fillClassList or from describe.
    setOkEnabled(false);
}

QListWidget* CMessageClassDlg::list() const
{
    return qobject_cast<QListWidget*>(item(kList));
}

void CMessageClassDlg::showEvent(QShowEvent* event)
{
    // A dialog can be shown more than once; without the flag the classes would be added again.
    if (!m_filled) {
        m_filled = true;
        fillClassList();
    }
    SkinnedDialog::showEvent(event);
}

void CMessageClassDlg::fillClassList()
{
    QListWidget* classes = list();
    if (!classes)
        return;
    const std::vector<QIcon> images = LoadImageList(context().resources, kImages, kImageWidth, context().maskColour);
    // A negative minimum starts at class 0, which keeps the index into kClassNames valid. A
    // minimum above kLastClass leaves the list empty.
    const std::int32_t first = std::max<std::int32_t>(m_minimum, 0);
    for (std::int32_t contentClass = first; contentClass <= kLastClass; ++contentClass) {
        const auto index = std::size_t(contentClass);
        auto* entry = new QListWidgetItem(index < images.size() ? images[index] : QIcon(), text(kClassNames[index]));
        // The class is stored with the item because rows do not match classes: with a minimum of
        // 2, row 0 is class 2.
        entry->setData(Qt::UserRole, contentClass);
        classes->addItem(entry);
    }
    // The current class is raised to the minimum; "none" stays none, with nothing selected.
    if (m_class != kNoClass)
        m_class = std::max(m_class, m_minimum);
    for (int row = 0; row < classes->count(); ++row)
        if (classes->item(row)->data(Qt::UserRole).toInt() == m_class) {
            // Making the row current fires currentItemChanged, so describe prepares the texts
            // before the first paint.
            classes->setCurrentRow(row);
            classes->scrollToItem(classes->item(row));
        }
    setOkEnabled(m_class != kNoClass);
}

void CMessageClassDlg::describe(const QListWidgetItem& chosen)
{
    m_class = chosen.data(Qt::UserRole).toInt();
    m_title = chosen.text();
    // A separate object is set to the chosen class, so looking through the list does not go
    // through CEditorCapability::Current().
    CEditorCapability limits;
    limits.SetContentClass(m_class);
    // Formatted from the inside out: a limit of 307200 bytes gives 300, which goes into the
    // kilobyte text, and that into the size line.
    m_details = formatWithName(text(kSizeFormat),
                               formatWithName(text(kKilobytes), QString::number(limits.GetMaxMessageSize() / 1024)));
    // A kind of media gets a line only if the class allows at least one on a page, so the number
    // of lines varies by class.
    if (limits.GetPageTypeLimit(ElementKind::Img) > 0) {
        const QSize largest = limits.GetMaxResolution();
        m_details += u'\n' + formatWithName(text(kPictureFormat),
                                            QStringLiteral("%1*%2").arg(largest.width()).arg(largest.height()));
    }
    if (limits.GetPageTypeLimit(ElementKind::Audio) > 0) {
        QString sounds = text(kAmr);
        if (limits.GetAllowOtherAudio())
            sounds += QStringLiteral(", ") + text(kOtherSound);
        m_details += u'\n' + formatWithName(text(kSoundFormat), sounds);
    }
    if (limits.GetPageTypeLimit(ElementKind::Video) > 0)
        m_details += u'\n' + formatWithName(text(kVideoFormat), text(kVideoKinds));
    m_note = text(m_class <= 1 ? kNoteCommon : kNoteNewer);
    setOkEnabled(m_class != kNoClass);
    // The texts are painted by the dialog and not held in a label, so a repaint has to be asked
    // for.
    update();
}

void CMessageClassDlg::storeDefault() const
{
    const AppProfile* profile = context().profile;
    if (!profile)
        return;
    const auto* check = qobject_cast<QCheckBox*>(item(kUseDefault));
    const bool useDefault = check && check->isChecked();
    profile->writeInt(kSection, kUseDefaultEntry, useDefault ? 1 : 0);
    // The class is written only with the check box set; clearing it leaves the class stored
    // earlier in the profile.
    if (useDefault)
        profile->writeInt(kSection, kClassEntry, m_class);
}

void CMessageClassDlg::accept()
{
    // The check is repeated here because accept can be reached without the OK button.
    if (m_class == kNoClass)
        return;
    storeDefault();
    SkinnedDialog::accept();
}

QRect CMessageClassDlg::detailsArea() const
{
    const QWidget* box = item(kDetailsBox);
    if (!box)
        return {};
    // The frame's title sits at the top of the box, so the top inset grows with the font: a height
    // of 16 gives 12 + 4 + 8 = 24 pixels, against 12 on the other sides.
    return box->geometry().adjusted(12, 12 + 4 + QFontMetrics(font()).height() / 2, -12, -12);
}

void CMessageClassDlg::paintEvent(QPaintEvent* event)
{
    // The base class paints first; otherwise its painting could cover the texts.
    SkinnedDialog::paintEvent(event);
    const QRect area = detailsArea();
    if (area.isEmpty() || m_title.isEmpty())
        return;
    QPainter painter(this);
    painter.setLayoutDirection(layoutDirection());
    painter.setPen(palette().windowText().color());
    const int flags = int(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeading | Qt::AlignTop))
                      | Qt::TextWordWrap;
    painter.setFont(m_bold);
    // Measured with the bold font and word wrap, so a title that takes two lines pushes the
    // details down by two.
    const QRect title = painter.boundingRect(area, flags, m_title);
    painter.drawText(area, flags, m_title);
    painter.setFont(m_normal);
    // The details are indented 6 pixels on the side where reading starts, which is the right edge
    // in right-to-left layouts.
    const QRect details = area.adjusted(layoutDirection() == Qt::RightToLeft ? 0 : 6, title.height(),
                                        layoutDirection() == Qt::RightToLeft ? -6 : 0, 0);
    painter.drawText(details, flags, m_details);
    painter.setFont(m_bold);
    // The note is placed from the bottom of the area, whatever the length of the details. With a
    // title height of 16 it starts 41 pixels above the bottom edge.
    const QRect note(area.left(), area.bottom() - title.height() - 25, area.width(), title.height() + 25);
    painter.drawText(note, flags, m_note);
}
