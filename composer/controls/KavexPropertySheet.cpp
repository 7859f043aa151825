// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/controls/KavexPropertySheet.h"

#include "composer/controls/KavexPropertyPage.h"
#include "composer/controls/KavexTabCtrl.h"

#include <QPushButton>

#include <algorithm>

namespace {

constexpr int kMargin = 7;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
// Room between the tab control's body and the pages on it.
constexpr int kBodyInset = 4;

} // namespace

CKavexPropertySheet::CKavexPropertySheet(const QString& caption, QWidget* parent, int firstPage)
    : QDialog(parent), m_tabs(new CKavexTabCtrl(this)), m_firstPage(firstPage)
{
    setWindowTitle(caption);
    m_tabs->setProperty("controlId", int(kTabControlId));
    connect(m_tabs, &CKavexTabCtrl::tabClicked, this, [this](int index) { SetActivePage(index); });
}

// The caption is read from the page's window title here, so the title must be set before the call.
// Pages and tabs are appended together, which keeps a page's index equal to its tab's index.
void CKavexPropertySheet::AddPage(CKavexPropertyPage* page)
{
    page->SetSheet(this);
    page->setParent(m_tabs);
    page->hide();
    m_pages.push_back(page);
    m_tabs->addTab(page->windowTitle());
}

int CKavexPropertySheet::DoModal()
{
    // Layout and first activation are finished before exec() shows the dialog.
    OnInitDialog();
    return exec();
}

void CKavexPropertySheet::OnInitDialog()
{
    setLayoutDirection(m_rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    m_tabs->setLayoutDirection(layoutDirection());
    // Pages are initialised before layOut() measures them, so a page may still change its size in
    // OnInitDialog.
    for (CKavexPropertyPage* page : m_pages)
        page->OnInitDialog();
    addButton(kOkId);
    addButton(kCancelId);
    layOut();
    // A first page outside the range falls back to 0: with three pages, 5 and -1 both open page 0.
    const int first = m_firstPage >= 0 && m_firstPage < pageCount() ? m_firstPage : 0;
    if (pageCount() > 0) {
        m_active = first;
        // setCurrentIndex emits no signal, so this does not run SetActivePage. No page is being
        // left yet, so no OnKillActive is asked for.
        m_tabs->setCurrentIndex(first);
        m_pages[std::size_t(first)]->show();
        m_pages[std::size_t(first)]->OnSetActive();
    }
}

QPushButton* CKavexPropertySheet::addButton(int id)
{
    auto* button = new QPushButton(this);
    button->setProperty("controlId", id);
    // Without auto-default, keyboard focus on Cancel does not take the default role away from OK.
    button->setAutoDefault(false);
    if (id == kOkId) {
        button->setDefault(true);
        connect(button, &QPushButton::clicked, this, &CKavexPropertySheet::accept);
    } else {
        connect(button, &QPushButton::clicked, this, &CKavexPropertySheet::reject);
    }
    return button;
}

// Works outwards from the largest page. A 300 x 200 page with tabs ending at 24 gives a 308 x 232
// tab control and a 322 x 276 sheet, with the buttons at y 246.
void CKavexPropertySheet::layOut()
{
    QSize pages(0, 0);
    for (const CKavexPropertyPage* page : m_pages)
        pages = pages.expandedTo(page->size());
    const int tabsHeight = m_tabs->tabRect(0).isValid() ? m_tabs->tabRect(0).bottom() + 1 - 2 : 0;
    const QSize tabs(pages.width() + 2 * kBodyInset, tabsHeight + pages.height() + 2 * kBodyInset);
    resize(tabs.width() + 2 * kMargin, tabs.height() + 3 * kMargin + kButtonHeight);
    place(m_tabs, {QPoint(kMargin, kMargin), tabs});
    for (CKavexPropertyPage* page : m_pages)
        page->move(m_tabs->body().topLeft());

    const int buttonsTop = kMargin + tabs.height() + kMargin;
    int right = width() - kMargin;
    // Placed from the right edge inwards, hence Cancel first: in a sheet 322 wide it starts at 240
    // and OK at 159.
    for (int id : {kCancelId, kOkId}) {
        for (QPushButton* button : findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
            if (button->property("controlId").toInt() == id)
                place(button, {right - kButtonWidth, buttonsTop, kButtonWidth, kButtonHeight});
        right -= kButtonWidth + kButtonGap;
    }
}

void CKavexPropertySheet::place(QWidget* widget, const QRect& leftToRight)
{
    // Mirroring uses the sheet's present width, so layOut() resizes before placing anything. In a
    // sheet 322 wide, Cancel moves from 240 to 322 - 240 - 75 = 7.
    QRect r = leftToRight;
    if (m_rightToLeft)
        r.moveLeft(width() - leftToRight.left() - leftToRight.width());
    widget->setGeometry(r);
}

bool CKavexPropertySheet::SetActivePage(int index)
{
    // Asking for the page already active succeeds without notifying it.
    if (index < 0 || index >= pageCount() || index == m_active)
        return index == m_active;
    if (m_active >= 0) {
        // A refusal leaves page, index and tab as they were; the tab control has only reported the
        // click and not moved its selection.
        if (!m_pages[std::size_t(m_active)]->OnKillActive())
            return false;
        m_pages[std::size_t(m_active)]->hide();
    }
    m_active = index;
    m_tabs->setCurrentIndex(index);
    m_pages[std::size_t(index)]->show();
    m_pages[std::size_t(index)]->OnSetActive();
    return true;
}

void CKavexPropertySheet::accept()
{
    // A refusal returns before any page has taken its values, and the sheet stays open.
    if (m_active >= 0 && !m_pages[std::size_t(m_active)]->OnKillActive())
        return;
    // Pages that were never activated get OnOK too.
    for (CKavexPropertyPage* page : m_pages)
        page->OnOK();
    QDialog::accept();
}
