// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "composer/views/MainFrame.h"
#include "message/document/DocumentViews.h"
#include "platform/suite/SearchEngineControl.h"

#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

class CKFileDialog;
class CMMSController;
class CZintroApp;
class QFrame;
class QLineEdit;
class QPlainTextEdit;

// The main view: the recipient fields (To, Cc), in header mode the read-only From, To and Cc of a
// received message, the subject, and below them the timeline area. It fills its fields from the
// document's update hints, hands the document the recipients and subject, and carries Open,
// Save and Save As. UI thread only.
class CTimelineView : public QWidget, public CommandReceiver, public ISearchEngineNotify {
    Q_OBJECT
public:
    // Child ids, as the other windows know them.
    static constexpr int kTimelineId = 555;
    static constexpr int kRecipientId = 118;
    static constexpr int kCcButtonId = 119;

    CTimelineView(CZintroApp& app, CMMSController& document);
    ~CTimelineView() override;

    // A view update: the document changed as `hint` says.
    void OnUpdate(UpdateHint hint);
    // The recipients of both fields, split at ";" and ",", trimmed, without empty ones, and the
    // subject.
    ViewMessageFields GetMessageFields() const;
    bool HasRecipients() const;
    // The subject as typed; empty while the prompt shows.
    QString GetSubject() const;
    bool HasTextSelection() const;
    // Presses the Cc field's button for kCcButtonId, else the To field's.
    void OnRecipientButton(int id);
    bool isHeaderMode() const { return m_headerMode; }

    // Places every child for the client size and the mode.
    void LayoutControls();

    // CommandReceiver
    bool OnCommand(unsigned id) override;
    std::optional<bool> IsCommandEnabled(unsigned id) const override;
    // ISearchEngineNotify
    void OnSearchControlResize() override;

    // `text` without the characters a file name cannot hold, tabs as 8 blanks.
    static QString RemoveInvalidFileNameChars(const QString& text);

    // Shows a file dialog; the chosen path, nothing on Cancel. Tests answer it; empty: DoModal.
    std::function<std::optional<QString>(CKFileDialog&)> runFileDialog;

    CSearchEngineControl* recipientControl() const { return m_recipients; }
    QLineEdit* subjectField() const { return m_subject; }
    QLineEdit* fromField() const { return m_from; }
    QPlainTextEdit* toField() const { return m_to; }
    QPlainTextEdit* ccField() const { return m_cc; }
    QFrame* timelineArea() const { return m_timeline; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fillFields(UpdateHint hint);
    void UpdateFieldStates();
    void setSubjectText(const QString& text);
    // `rect` in the view's coordinates, mirrored right to left.
    void place(QWidget* widget, const QRect& rect) const;
    QRect visual(const QRect& rect) const;
    void OnFileOpen();
    void OnFileSaveAs();
    std::optional<QString> run(CKFileDialog& dialog);
    QColor colour(int index, const QColor& fallback) const;

    CZintroApp& m_app;
    CMMSController& m_document;
    CSearchEngineControl* m_recipients = nullptr;
    QLineEdit* m_subject = nullptr;
    QLineEdit* m_from = nullptr;
    QPlainTextEdit* m_to = nullptr;
    QPlainTextEdit* m_cc = nullptr;
    QFrame* m_timeline = nullptr;
    QString m_subjectLabel;
    QString m_fromLabel;
    QString m_toLabel;
    QString m_ccLabel;
    bool m_headerMode = false;
    bool m_hasTo = false;
    bool m_hasCc = false;
};
