// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/pages/LicencePage.h"

#include "installer/pages/PageController.h"
#include "installer/windows/RadioButton.h"
#include "installer/windows/RichEditControl.h"
#include "installer/windows/SkinButton.h"
#include "installer/windows/WindowMessage.h"

#include <QPainter>

namespace {

// Shows the licence text and ties the Next button to the choice between two radio buttons. A click
// on a radio arrives in OnCommand and a click on its label in OnLButtonDown; both end in
// selectAccept or selectDecline, which set the two radios and the state of Next together. Show
// loads the text before the base page appears. CreatePage must have built both radios before
// either select method runs.
constexpr std::uint32_t kTitle = 20178;
constexpr std::uint32_t kHeading = 20177;
constexpr std::uint32_t kBody = 20179;
constexpr std::uint32_t kAcceptLabel = 20175;
constexpr std::uint32_t kDeclineLabel = 20176;
constexpr int kRadioLeft = 81;
constexpr int kLabelGap = 3;
constexpr int kLabelRightMargin = 38;

// The left and top edges do not count, the right and bottom ones do: with left 10 and width 5 the
// hits are x 11 to 14.
bool strictlyInside(const QRect& rect, int x, int y)
{
    return x > rect.left() && x < rect.right() + 1 && y > rect.top() && y < rect.bottom() + 1;
}

} // namespace

LicencePage::LicencePage()
    : CInstallerPage(QStringLiteral("LicencePage"))
{
}

LicencePage::~LicencePage() = default;

std::unique_ptr<CRadioButton> LicencePage::createRadio(int id, std::uint32_t label, int top, QRect& labelRect)
{
    auto radio = std::make_unique<CRadioButton>(this, id);
    radio->Create();
    radio->SetTextId(label);
    radio->SetImage(pageBackground(), false);
    radio->Check();
    radio->Move(kRadioLeft, top);
    const QRect at = radio->LogicalGeometry();
    // The page draws the label itself, so its rectangle is worked out here from the radio's place.
    // A radio covering x 81 to 96 leaves three pixels free and the label starts at 100.
    labelRect = QRect(QPoint(at.right() + 1 + kLabelGap, at.top()), QPoint(GetClientWidth() - kLabelRightMargin, at.bottom()));
    return radio;
}

QWidget* LicencePage::CreatePage(QWidget* parentWindow, int mode)
{
    QWidget* window = CInstallerPage::CreatePage(parentWindow, mode);
    GetButton(kNextButton)->SetState(kButtonDisabled);
    LayoutButtons();
    m_accept = createRadio(kAcceptButton, kAcceptLabel, GetClientHeight() - 110, m_acceptLabel);
    const QRect accept = m_accept->LogicalGeometry();
    // Placed from the real geometry of Accept, so the gap stays 8 pixels whatever the radio's
    // height.
    m_decline = createRadio(kDeclineButton, kDeclineLabel, accept.bottom() + 1 + 8, m_declineLabel);
    // createRadio leaves both radios checked; this call makes the choice single and keeps Next
    // disabled.
    selectDecline();
    m_licence = std::make_unique<CRichEditControl>();
    // The last row of the field is height - 121, which leaves 10 rows free above the Accept radio
    // at height - 110.
    m_licence->Create(this, QRect(QPoint(40, 170), QPoint(GetClientWidth() - 40 - 1, GetClientHeight() - 120 - 1)),
                      kLicenceField);
    return window;
}

bool LicencePage::IsAccepted() const
{
    return m_accept && m_accept->IsCheckedRadio();
}

void LicencePage::selectAccept()
{
    m_accept->Check();
    m_decline->Uncheck();
    GetButton(kNextButton)->SetState(kButtonDefault);
}

void LicencePage::selectDecline()
{
    m_accept->Uncheck();
    m_decline->Check();
    GetButton(kNextButton)->SetState(kButtonDisabled);
}

void LicencePage::loadLicence()
{
    if (!m_licence)
        return;
    QString path;
    QString format;
    // Path and format are used only when this is true. The format is compared in any letter case,
    // so ".RTF" counts as well.
    const bool found = g_pMainWindow && g_pMainWindow->GetEulaPath(path, format);
    // A licence that cannot be read shows as an empty field, never as the one shown before.
    if (!found || !m_licence->LoadFile(path, format.compare(QLatin1String(".rtf"), Qt::CaseInsensitive) == 0))
        m_licence->Clear();
}

void LicencePage::Show(int x, int y)
{
    loadLicence();
    CInstallerPage::Show(x, y);
}

bool LicencePage::OnLButtonDown(int x, int y)
{
    // The point is where the user sees it: the labels lie mirrored on a right-to-left page.
    if (strictlyInside(physical(m_acceptLabel), x, y))
        selectAccept();
    else if (strictlyInside(physical(m_declineLabel), x, y))
        selectDecline();
    return true;
}

void LicencePage::Paint(QPainter& painter)
{
    setTitleLine(textWithProduct(kTitle));
    CInstallerPage::Paint(painter);
    paintHeading(painter, text(kHeading), textWithProduct(kBody), 40);
    painter.setFont(m_bodyFont);
    const int flags = Qt::TextSingleLine | Qt::AlignVCenter;
    drawText(painter, m_acceptLabel, flags, text(kAcceptLabel));
    drawText(painter, m_declineLabel, flags, text(kDeclineLabel));
}

void LicencePage::OnDrawItem(const DrawItem& item)
{
    CRadioButton* radio = item.controlId == kAcceptButton ? m_accept.get()
                        : item.controlId == kDeclineButton ? m_decline.get() : nullptr;
    if (!radio) {
        CInstallerPage::OnDrawItem(item);
        return;
    }
    // The radios react to full draws only; focus and selection changes are passed over.
    if (item.action == DrawAction::Entire)
        radio->Paint(item);
}

void LicencePage::OnCommand(quintptr wParam, qintptr lParam)
{
    const bool clicked = ((wParam >> 16) & 0xFFFF) == kButtonClicked;
    if (clicked && (wParam & 0xFFFF) == kAcceptButton)
        selectAccept();
    else if (clicked && (wParam & 0xFFFF) == kDeclineButton)
        selectDecline();
    else
        CInstallerPage::OnCommand(wParam, lParam);
}
