// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

// The single document template: the message document, the main frame and the main view, made
// together by the first new file. The application drives it through start-up. UI thread only.
class DocumentTemplate {
public:
    virtual ~DocumentTemplate() = default;

    // Makes the frame, the document and the view and starts a new message; false when any
    // failed.
    virtual bool OpenNewFile() = 0;
    // Whether the document could create its media engines.
    virtual bool enginesReady() const = 0;
    // Sets up the main window's title bar with the application's title.
    virtual void attachTitleBar(const QString& applicationTitle) = 0;
    // Lets the main frame act on the text after the program name.
    virtual void processCommandLine(const QString& text) = 0;
    // The main frame; null before OpenNewFile.
    virtual QWidget* mainWindow() const = 0;

protected:
    DocumentTemplate() = default;
    DocumentTemplate(const DocumentTemplate&) = default;
    DocumentTemplate& operator=(const DocumentTemplate&) = default;
};
