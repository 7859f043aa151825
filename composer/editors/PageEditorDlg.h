// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "composer/editors/PageEditorWnd.h"

#include <QDialog>

#include <array>
#include <memory>

class CBmpButton;
class CKBitmapButton;
class CMMSController;
class DialogSkin;

// The page editor: the editor window under a tool bar of five commands (edit text, insert sound,
// picture and video, remove), with OK and Cancel, on the dialog skin. OK fits the new media into
// the message and writes the page back; Cancel changes nothing. UI thread only.
class CPageEditorDlg : public QDialog {
    Q_OBJECT
public:
    enum Control { kOk = 1, kCancel = 2, kPlaceholder = 1042 };
    // DoModal's results besides 1 (OK, the page written back) and 2 (Cancel).
    static constexpr int kNoEditor = 3;

    explicit CPageEditorDlg(PageEditorServices services, QWidget* parent = nullptr);
    ~CPageEditorDlg() override;

    void SetPage(CElement* page) { m_editor->SetPage(page); }
    void SetDocument(CMMSController* document) { m_editor->SetDocument(document); }
    void SetAudioModules(CModuleHelper* soundAndVideo, CModuleHelper* midi) { m_editor->SetAudioModules(soundAndVideo, midi); }
    void SetVisualModule(CModuleHelper* picture) { m_editor->SetVisualModule(picture); }
    void SetVisualModule2(CModuleHelper* soundAndVideo) { m_editor->SetVisualModule2(soundAndVideo); }

    // Builds the dialog and its editor window; false (the dialog then ends with kNoEditor) when
    // the editor window could not be made. DoModal calls it; tests may call it first.
    bool OnInitDialog();
    // 1 when the page was written back, 2 on Cancel, kNoEditor without an editor window.
    int DoModal();

    // The page editor on `page` of `document`, with the document's engines, as the document's
    // EditPage runs it: true when the page was written back.
    static bool EditPage(CElement& page, CMMSController& document, QWidget* parent,
                         PageEditorServices services = {});

    CPageEditorWnd& editor() { return *m_editor; }
    CBmpButton* toolButton(unsigned command) const;

    // OK: prepare the media, write the page back, end with 1; a refusal keeps the dialog open.
    void accept() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateToolBar(QRect area);
    void EnableToolButton(unsigned command, bool enable);

    CPageEditorWnd* m_editor; // a child of the dialog, deleted before the rest of it
    std::unique_ptr<DialogSkin> m_skin;
    std::unique_ptr<CKBitmapButton> m_okButton;
    std::unique_ptr<CKBitmapButton> m_cancelButton;
    std::array<CBmpButton*, 5> m_toolButtons{};
    QMargins m_editorMargins;
    QPoint m_okFromCorner;
    QPoint m_cancelFromCorner;
    bool m_initialised = false;
    bool m_editorCreated = false;
};
