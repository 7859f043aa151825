// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

class CElement;
class CModuleHelper;
class CMMSController;

// The windows that the document's editing operations open or change: the page editor, the
// preview, the attachment dialog and the main frame's commands. UI thread only.
class EditingWindows {
public:
    virtual ~EditingWindows() = default;

    // Runs the page editor on `page`, a page that is in no body while it is edited. True on OK,
    // with the page holding what the user made of it.
    virtual bool editPage(CElement& page, CMMSController& document) = 0;
    // Plays the message built into `mmsPath` on a screen of `screen` pixels with `player`, the
    // document's presentation player client.
    virtual void preview(const QString& mmsPath, QSize screen, CModuleHelper& player) = 0;
    // The attachment dialog offering `names`; the names the user chose, in order, or nothing on
    // Cancel.
    virtual std::optional<QStringList> chooseAttachments(const QStringList& names) = 0;
    // Enables or grays the main frame's delete command.
    virtual void enableDeleteCommand(bool enable) = 0;
    // Presses the main view's recipient button, as the command line's switch c asks.
    virtual void pressRecipientButton() = 0;

protected:
    EditingWindows() = default;
    EditingWindows(const EditingWindows&) = default;
    EditingWindows& operator=(const EditingWindows&) = default;
};
