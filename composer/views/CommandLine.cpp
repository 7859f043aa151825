// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/views/CommandLine.h"

namespace {

// Parses the composer's command-line text and carries it out on a CommandLineTarget.
// ParseCommandLine takes the text apart token by token with SplitCommandLine and removes the
// quotes, without touching the target. ProcessCommandLine parses first, stops on an empty text,
// has the temporary folder cleaned and then acts on the letter. openItem and answer hold the steps
// that several letters share.
constexpr QChar kQuote = u'"';
const QString kFolderPrefix = QStringLiteral("FolderID:");

} // namespace

std::optional<CommandLineToken> SplitCommandLine(QStringView text, QChar separator)
{
    qsizetype start = 0;
    while (start < text.size() && text[start] == separator)
        ++start;
    if (start == text.size())
        return std::nullopt;
    // A token has at least one character, so the search for a closing quote starts behind the
    // opening one. `"a b" c` gives the token `"a b"` with end 5.
    qsizetype end = start + 1;
    if (text[start] == kQuote) {
        while (end < text.size() && text[end] != kQuote)
            ++end;
        if (end < text.size())
            ++end; // the closing quote belongs to the token
    } else {
        while (end < text.size() && text[end] != separator)
            ++end;
    }
    // `end` counts from the start of `text`, skipped separators included, so the caller can slice
    // the rest with it.
    return CommandLineToken{text.sliced(start, end - start).toString(), end};
}

QString StripQuotes(const QString& text)
{
    QStringView view(text);
    // Each end is tested by itself, so an unclosed token still loses its opening quote. A lone
    // quote is empty after this step and the second test finds nothing.
    if (view.startsWith(kQuote))
        view = view.sliced(1);
    if (view.endsWith(kQuote))
        view.chop(1);
    return view.toString();
}

CommandLineRequest ParseCommandLine(const QString& text)
{
    CommandLineRequest request;
    if (text.isEmpty())
        return request;
    if (text.front() != u'/') {
        request.kind = CommandLineRequest::Kind::OpenFile;
        request.item = StripQuotes(text);
        return request;
    }
    request.kind = CommandLineRequest::Kind::Action;
    // A lone "/" stays an Action with a null letter, which ends in the default branch of
    // ProcessCommandLine.
    if (text.size() < 2)
        return request;
    request.letter = text[1].toLower();
    QString tokens[3];
    // The rest starts right behind the letter, so "/ex.mms" and "/e x.mms" give the same item.
    QStringView rest = QStringView(text).sliced(2);
    for (QString& token : tokens) {
        const auto next = SplitCommandLine(rest);
        if (!next)
            break;
        token = next->token;
        rest = rest.sliced(next->end);
    }
    request.item = StripQuotes(tokens[0]);
    const QString folder = StripQuotes(tokens[2]);
    // "/e 12 555 FolderID:3" gives item 12, phone 555 and the folder. Without the prefix the phone
    // is dropped too, and openItem takes the item for a file.
    if (folder.startsWith(kFolderPrefix)) {
        request.phone = StripQuotes(tokens[1]);
        request.folder = folder;
    }
    return request;
}

namespace {

// "e" and what builds on it: the item as a file, or read from the phone that survived.
bool openItem(const CommandLineRequest& request, CommandLineTarget& target)
{
    if (request.item.isEmpty())
        return false;
    if (request.folder.isEmpty())
        target.openMessage(request.item);
    else
        target.readFromPhone(request.item, request.phone, request.folder);
    return true;
}

void answer(const CommandLineRequest& request, CommandLineTarget& target)
{
    // The message has to be read before it can be asked for its sender. An item without a folder
    // is opened but not answered.
    if (!openItem(request, target) || request.folder.isEmpty() || !target.messageHasSender())
        return;
    target.setTargetPhone(request.phone);
    if (request.letter == u'r')
        target.reply();
    else if (request.letter == u'a')
        target.replyAll();
    else
        target.forward();
}

} // namespace

void ProcessCommandLine(const QString& text, CommandLineTarget& target)
{
    const CommandLineRequest request = ParseCommandLine(text);
    if (request.kind == CommandLineRequest::Kind::None)
        return;
    target.cleanTempFolder();
    if (request.kind == CommandLineRequest::Kind::OpenFile) {
        target.openMessage(request.item);
        return;
    }
    switch (request.letter.unicode()) {
    case u'e':
        openItem(request, target);
        break;
    case u's':
        if (openItem(request, target))
            target.sendMessage(request.phone);
        break;
    case u'r':
    case u'a':
    case u'f':
        answer(request, target);
        break;
    case u'n':
        if (!request.item.isEmpty())
            target.setTargetPhone(request.item);
        break;
    // The item is itself a phone here: "/c 555 777 FolderID:1" makes 555 the target phone and
    // passes 777 to the address view.
    case u'c':
        if (!request.item.isEmpty())
            target.setTargetPhone(request.item);
        if (!request.folder.isEmpty())
            target.addressView(request.phone);
        break;
    default:
        break;
    }
}
