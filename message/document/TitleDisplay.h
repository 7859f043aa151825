// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Where the document's title shows: the main frame's caption and the suite's title bar.
// UI thread only.
class TitleDisplay {
public:
    virtual ~TitleDisplay() = default;

    // The caption text of the frame (the framework's document title).
    virtual void setDocumentTitle(const QString& title) = 0;
    // The file name part of the suite's title bar.
    virtual void setTitleBarText(const QString& text) = 0;
    // The name a document without a path or title is shown with ("Untitled" or the like).
    virtual QString defaultTitle() const = 0;

protected:
    TitleDisplay() = default;
    TitleDisplay(const TitleDisplay&) = default;
    TitleDisplay& operator=(const TitleDisplay&) = default;
};
