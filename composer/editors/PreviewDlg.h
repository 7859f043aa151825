// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QSize>
#include <QString>

#include <memory>

class CKBitmapButton;
class CModuleHelper;
class CPreviewControl;
class DialogSkin;

// The modal preview of a whole message: the preview pane, sized for the message's screen, over
// the presentation player engine, with a close button. The client is borrowed. UI thread only.
class CPreviewDlg : public QDialog {
public:
    enum Control { kClose = 1, kPlaceholder = 1036 };

    explicit CPreviewDlg(QWidget* parent = nullptr);
    ~CPreviewDlg() override;

    void SetModule(CModuleHelper* client) { m_client = client; }
    // The root-layout in pixels.
    void SetPresentationSize(int width, int height) { m_presentation = QSize(width, height); }
    // An empty path clears it.
    void SetFile(const QString& path) { m_file = path; }
    int DoModal();

    // The pane, once the dialog has been set up; null before or when it could not be made.
    CPreviewControl* previewControl() const { return m_control; }

    // Plays the message at `path` on a screen of `screen` pixels with `player`, modally.
    static void PreviewMessage(CModuleHelper& player, const QString& path, QSize screen, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void OnInitDialog();

    CPreviewControl* m_control = nullptr; // child of the dialog
    CModuleHelper* m_client = nullptr;
    QString m_file;
    QSize m_presentation;
    std::unique_ptr<DialogSkin> m_skin;
    std::unique_ptr<CKBitmapButton> m_closeButton;
};
