// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class CElement;
class QObject;

// What an update of the views is about. The values travel with the document-changed message, so
// they must not change; 3 is not used.
enum class UpdateHint : int {
    Refresh = 0,
    PageEdited = 1,
    LayoutChanged = 2,
    NewMessage = 4,
    Opened = 5,
    Reply = 6,
    ReplyAll = 7,
    Forward = 8,
};

// Posted to the main window after every update, with the hint as first parameter and 0 as second.
inline constexpr int UM_DOC_CHANGED = 0x441;

// The recipients and subject that the main view holds, as the user typed them.
struct ViewMessageFields {
    QStringList to;
    QStringList cc;
    QString subject;
};

// The document's views and the framework around them, as the composer's windows provide them.
// UI thread only.
class DocumentViews {
public:
    virtual ~DocumentViews() = default;

    // Tells every view but `sender` (null: all) what changed; `object` is the element concerned,
    // when there is one.
    virtual void updateAllViews(const QObject* sender, UpdateHint hint, CElement* object) = 0;
    // Posts UM_DOC_CHANGED to the main window; nothing without one.
    virtual void postDocumentChanged(UpdateHint hint) = 0;
    // The active main view's fields; nothing when there is no active main view.
    virtual std::optional<ViewMessageFields> activeViewFields() const = 0;
    // Puts a path that a message was opened from or saved to on the recent-file list.
    virtual void addToRecentFiles(const QString& path) = 0;

protected:
    DocumentViews() = default;
    DocumentViews(const DocumentViews&) = default;
    DocumentViews& operator=(const DocumentViews&) = default;
};
