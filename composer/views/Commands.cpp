// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/views/Commands.h"

namespace {

// Bytes that a new page needs at least, over the estimated size.
constexpr std::uint64_t kNewPageReserve = 512;

bool stripCondition(const CommandState& s)
{
    return s.selectedPageIsContainer && s.stripHasFocus;
}

// The rules that look at the document; nullopt for commands without a rule.
std::optional<bool> documentRule(unsigned id, const CommandState& s)
{
    // These answers assume a document; IsCommandEnabled overrules them when there is none, even
    // the plain true of Paste.
    switch (id) {
    case cmd::kEditPaste: return true;
    case cmd::kMessageSend: return s.canSend;
    case cmd::kMessageReply:
    case cmd::kMessageForward:
    case cmd::kMessageReplyAll: return s.hasSender;
    case cmd::kMessagePreview:
    case cmd::kFileSaveAttachments: return s.hasMedia;
    case cmd::kEditRemove: return s.hasSelection && s.stripHasFocus;
    case cmd::kEditPage: return stripCondition(s);
    case cmd::kInsertPage: return CanInsertPage(s);
    case cmd::kFileSave:
    case cmd::kFileSaveAs: return s.modified || s.hasMedia;
    case cmd::kEditCopy:
    case cmd::kEditCut: return stripCondition(s) || s.subjectHasSelection;
    default: return std::nullopt;
    }
}

} // namespace

bool CanInsertPage(const CommandState& s)
{
    // The sum is made in 64 bits, so an estimate near the 32-bit limit cannot wrap to a small
    // number. Both limits are exclusive: with maxSize 30720, an estimate of 30207 passes and 30208
    // does not.
    return s.pageCount < s.maxPages && std::uint64_t(s.estimatedSize) + kNewPageReserve < s.maxSize;
}

std::optional<bool> IsCommandEnabled(unsigned id, const CommandState& s)
{
    // These commands work without a document, so they are answered before the document check.
    switch (id) {
    case cmd::kViewRefresh:
    case cmd::kToolsOptions:
    case cmd::kHelpContents:
    case cmd::kMessageClass:
    case cmd::kFileNew:
        return true;
    default:
        break;
    }
    const std::optional<bool> rule = documentRule(id, s);
    // Only commands with a rule are switched off here; nullopt passes through, with or without a
    // document.
    if (rule && !s.hasDocument)
        return false;
    return rule;
}
