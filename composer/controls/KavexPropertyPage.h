// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <cstdint>

class CKavexPropertySheet;
struct DialogTemplate;

// A page of the skinned property sheet: a child dialog built from a template and painted in the
// page colour, on which static texts, check boxes and group boxes show. Edit fields and buttons
// keep their own colours. UI thread only.
class CKavexPropertyPage : public QDialog {
    Q_OBJECT
public:
    // `helpContext` is what F1 on the page asks for (helpRequested); 0 for none.
    explicit CKavexPropertyPage(unsigned helpContext = 0, QWidget* parent = nullptr);

    // Builds the page's controls; the page takes the template's size.
    void buildFrom(const DialogTemplate& dialogTemplate);
    void SetSheet(CKavexPropertySheet* sheet) { m_sheet = sheet; }
    CKavexPropertySheet* sheet() const { return m_sheet; }

    // Called once, when the sheet first shows; the controls exist.
    virtual void OnInitDialog() {}
    // The page becomes the visible one.
    virtual void OnSetActive() {}
    // The page is about to be left (another tab, or OK); false keeps it.
    virtual bool OnKillActive() { return true; }
    // The sheet was accepted: the page reads its controls.
    virtual void OnOK() {}

signals:
    // F1 on the page; the owner opens the help for `context`.
    void helpRequested(unsigned context);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CKavexPropertySheet* m_sheet = nullptr;
    unsigned m_helpContext;
};
