// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// One token taken from the front of a command-line text.
struct CommandLineToken {
    QString token;     // as written, quotes included
    qsizetype end = 0; // where the next token is looked for
};

// Takes one token from `text`: leading separators are skipped; a token that starts with a double
// quote runs to the next one, both included (to the end when it is not closed); any other runs to
// the next separator. Nothing when only separators, or nothing, are left.
std::optional<CommandLineToken> SplitCommandLine(QStringView text, QChar separator = u' ');

// What the composer's command line asks for.
struct CommandLineRequest {
    enum class Kind { None, OpenFile, Action };
    Kind kind = Kind::None;
    QChar letter;   // the action letter in lower case
    QString item;   // quotes removed; empty when absent
    QString phone;  // only with a folder
    QString folder; // the whole "FolderID:..." token; empty when none survived

    bool operator==(const CommandLineRequest&) const = default;
};

// Parses the text after the program name. A text that does not start with "/" is a message file;
// otherwise "/<letter>" is followed by up to three blank-separated tokens (item, phone, folder),
// where phone and folder count only when the folder begins with "FolderID:".
CommandLineRequest ParseCommandLine(const QString& text);

// Removes one pair of enclosing double quotes.
QString StripQuotes(const QString& text);

// What the command line's actions do to the message. UI thread only.
class CommandLineTarget {
public:
    virtual ~CommandLineTarget() = default;

    virtual void cleanTempFolder() = 0;
    // The document's one open operation, with no phone.
    virtual void openMessage(const QString& path) = 0;
    // Reads `item` of `phone`'s `folder` ("FolderID:..." included) into the document.
    virtual void readFromPhone(const QString& item, const QString& phone, const QString& folder) = 0;
    // Sends the message; an empty phone lets the user choose.
    virtual void sendMessage(const QString& phone) = 0;
    virtual bool messageHasSender() const = 0;
    virtual void setTargetPhone(const QString& phone) = 0;
    virtual void reply() = 0;
    virtual void replyAll() = 0;
    virtual void forward() = 0;
    // Activates the main view and presses the recipient field's button for `argument`.
    virtual void addressView(const QString& argument) = 0;

protected:
    CommandLineTarget() = default;
    CommandLineTarget(const CommandLineTarget&) = default;
    CommandLineTarget& operator=(const CommandLineTarget&) = default;
};

// Carries out `text` on `target`; an empty text does nothing.
void ProcessCommandLine(const QString& text, CommandLineTarget& target);
