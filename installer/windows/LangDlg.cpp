// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/windows/LangDlg.h"

#include "installer/config/Configuration.h"
#include "installer/windows/ComboBox.h"
#include "installer/windows/SkinButton.h"
#include "installer/windows/WindowMessage.h"

#include <QFontMetrics>
#include <QPainter>

#include <map>
#include <vector>

namespace {

// Runs a modal dialog in which the user picks a language from a combo box. DoModal measures the
// prompt to find the window height, and the Create message then loads the images and builds the
// controls. Each combo selection returns as a command, from which onCommand stores the name and
// LCID; a command from another control ends the dialog with its id. GetChoice hands out the stored
// pair, which Cancel does not reset.
constexpr int kPromptLeft = 29;
constexpr int kPromptRight = 339;
constexpr int kPromptTop = 51;
// Notifications of the list that neither choose nor end anything.
constexpr int kEditUpdate = 6;
constexpr int kDropDown = 7;
constexpr int kComboSelection = 1;
constexpr QRect kComboRect(72, 0, 224, 22); // its top follows the buttons

// LCID to the string id of its name in the language file.
const std::map<std::uint32_t, std::uint32_t>& languageNames()
{
    static const std::map<std::uint32_t, std::uint32_t> names = {
        {1025, 20139}, {1028, 20141}, {1029, 20143}, {1030, 20144}, {1031, 20151}, {1032, 20152},
        {1033, 20147}, {1034, 20168}, {1035, 20148}, {1036, 20149}, {1037, 20153}, {1038, 20154},
        {1040, 20156}, {1041, 20157}, {1043, 20145}, {1044, 20159}, {1045, 20160}, {1046, 20162},
        {1048, 20163}, {1049, 20164}, {1051, 20166}, {1052, 20171}, {1053, 20170}, {1054, 20172},
        {1055, 20173}, {1057, 20155}, {1060, 20167}, {1066, 20174}, {1086, 20158}, {2052, 20142},
        {2057, 20146}, {2058, 20169}, {2070, 20161}, {3076, 20140}, {3084, 20150},
    };
    return names;
}

} // namespace

CLangDlg::CLangDlg(const CConfiguration* configuration, std::uint32_t currentLcid, bool useSystemFont)
    : SkinDialog(useSystemFont)
    , m_configuration(configuration)
    , m_currentLcid(currentLcid)
{
}

CLangDlg::~CLangDlg() = default;

QString CLangDlg::GetLanguageName(std::uint32_t lcid)
{
    // LCID 1031 leads to string 20151, while one missing from the table, such as 9999, is shown as
    // "9999".
    const auto found = languageNames().find(lcid);
    return found == languageNames().end() ? QString::number(lcid) : LanguageText(found->second);
}

int CLangDlg::DoModal(QWidget* parent, const QString& prompt, const QString& title)
{
    m_prompt = prompt;
    // The text wraps at 310 pixels (339 - 29). The zero height does not limit the result, which
    // grows with the number of lines.
    const QRect measured = QFontMetrics(textFont()).boundingRect(
        QRect(kPromptLeft, 0, kPromptRight - kPromptLeft, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
        prompt);
    m_promptRect = QRect(kPromptLeft, kPromptTop, measured.width(), measured.height());
    // QRect::bottom() is top + height - 1, hence the + 1: a prompt 40 high ends at 91 and asks for
    // a height of 251.
    return runModal(parent, QStringLiteral("KLangDlgClass"), title, m_promptRect.bottom() + 1 + 160);
}

void CLangDlg::GetChoice(QString& name, std::uint32_t& lcid) const
{
    name = m_chosenName;
    lcid = m_chosenLcid;
}

void CLangDlg::createControls()
{
    clearButtons();
    CSkinButton& ok = addButton(1, 20111, 722);
    CSkinButton& cancel = addButton(2, 20104, 713);
    placeButtons({&ok, &cancel});
    addButton(kCloseId, 0, 0);

    m_combo = std::make_unique<KComboBox>();
    // With a client height of 251 and an OK button 24 high the top is 141. If creation fails, the
    // buttons remain but no language is added or selected.
    if (!m_combo->Create(GetHandle(), kComboRect.translated(0, GetClientHeight() - ok.GetClientHeight() - 86),
                         kComboId))
        return;
    int index = 0;
    int preselected = 0;
    std::uint32_t lcid = 0;
    // The loop does not change `index` itself; it relies on NextLanguage to move it on through the
    // reference.
    while (m_configuration && m_configuration->NextLanguage(index, lcid)) {
        // The LCID travels as the item's data, and onCommand casts it back when the item is
        // selected.
        const int added = m_combo->AddItem(GetLanguageName(lcid), 0, static_cast<int>(lcid));
        // Without a match index 0 stays preselected; if an LCID is listed twice, the later entry
        // wins.
        if (lcid == m_currentLcid)
            preselected = added;
    }
    // Reported back through the combo box like a choice of the user's.
    m_combo->SelectItem(preselected);
    m_combo->ApplyLayout();
    resized();
}

void CLangDlg::resized()
{
    // The guard is needed because a Resize can arrive before createControls has made the combo
    // box.
    if (m_combo)
        m_combo->SetImage(kComboRect.x(), GetClientHeight() - 134);
}

void CLangDlg::onCommand(int id, int code)
{
    // This comes before m_result is set, so these notifications neither change the result nor
    // reach endDialog.
    if (code == kEditUpdate || code == kDropDown)
        return;
    m_result = id;
    if (id != kComboId) {
        endDialog(id);
        return;
    }
    if (code == kComboSelection && m_combo) {
        // Starts at 0 so that a combo box that writes nothing yields LCID 0.
        int data = 0;
        m_combo->GetSelection(&m_chosenName, &data);
        m_chosenLcid = static_cast<std::uint32_t>(data);
    }
}

void CLangDlg::paint()
{
    QPainter painter(GetHandle());
    paintFrame(painter, QRect(39, 7, 161, 23));
    paintBodyText(painter, m_promptRect, m_prompt);
}

bool CLangDlg::WindowProc(QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        paint();
        return true;
    }
    WindowMessage* message = WindowMessage::From(event);
    // The controls come last because createControls places the combo box by the client height.
    if (message && message->Message() == wm::Create) {
        ApplyLayout();
        loadImages();
        createControls();
        return true;
    }
    if (message && message->Message() == wm::Command) {
        // The low word is the control id and the high word the notification: 0x0001ABBA is a
        // selection (1) from kComboId.
        onCommand(static_cast<int>(message->WParam() & 0xFFFF), static_cast<int>((message->WParam() >> 16) & 0xFFFF));
        return true;
    }
    // Unlike the cases above, Resize goes on to the common handler after the combo box is placed.
    if (event->type() == QEvent::Resize)
        resized();
    return handleCommonEvent(event);
}
