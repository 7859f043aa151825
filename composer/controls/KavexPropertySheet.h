// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>

#include <vector>

class CKavexPropertyPage;
class CKavexTabCtrl;
class QPushButton;

// The property sheet in the composer's look: a tab control over the pages, OK and Cancel. Pages are added before DoModal and become the sheet's
// children; the sheet lays them out, switches between them and asks them to check and take their
// values. Right to left, the whole sheet is mirrored. UI thread only.
class CKavexPropertySheet : public QDialog {
    Q_OBJECT
public:
    enum ControlId { kOkId = 1, kCancelId = 2, kTabControlId = 12320 };

    CKavexPropertySheet(const QString& caption, QWidget* parent, int firstPage);

    void AddPage(CKavexPropertyPage* page);
    CKavexTabCtrl* GetTabCtrl() const { return m_tabs; }
    int pageCount() const { return int(m_pages.size()); }
    CKavexPropertyPage* page(int index) const { return m_pages.at(std::size_t(index)); }
    int activeIndex() const { return m_active; }
    // Moves to page `index` when the present page lets go; false when it does not.
    bool SetActivePage(int index);
    bool rightToLeft() const { return m_rightToLeft; }
    // Before DoModal: lay the sheet out right to left.
    void setRightToLeft(bool rightToLeft) { m_rightToLeft = rightToLeft; }

    // Lays the sheet out, initialises it and runs it; QDialog::Accepted after OK.
    virtual int DoModal();
    // OK: the active page must let go, then every page takes its values.
    void accept() override;

protected:
    // Builds the tab control, lays out pages and buttons and activates the first page.
    virtual void OnInitDialog();

private:
    QPushButton* addButton(int id);
    void layOut();
    // `widget` at `leftToRight`, mirrored across the sheet when right to left.
    void place(QWidget* widget, const QRect& leftToRight);

    CKavexTabCtrl* m_tabs;
    std::vector<CKavexPropertyPage*> m_pages;
    int m_firstPage;
    int m_active = -1;
    bool m_rightToLeft = false;
};
