// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "composer/views/MainFrame.h"
#include "message/document/DocumentViews.h"

#include <QWidget>

class CMMSController;
class CZintroApp;

// The main view until the timeline view takes its place: it shows the message's name and page
// count on the dialog colour and carries Open, Save and Save As. UI thread only.
class PlaceholderView : public QWidget, public CommandReceiver {
    Q_OBJECT
public:
    PlaceholderView(CZintroApp& app, CMMSController& document);

    // A view update: the document changed as `hint` says.
    void OnUpdate(UpdateHint hint);

    // CommandReceiver
    bool OnCommand(unsigned id) override;
    std::optional<bool> IsCommandEnabled(unsigned id) const override;

    // The file dialogs; tests answer them. Empty: Qt's own dialog.
    std::function<QString(bool save, const QString& filter, const QString& proposed)> askPath;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnFileOpen();
    void OnFileSave(bool askForPath);
    QString filter() const;

    CZintroApp& m_app;
    CMMSController& m_document;
};
