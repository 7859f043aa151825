// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// Command ids of the menus, accelerators and tool-bar buttons. Resource modules name them by
// number, so the values must not change.
namespace cmd {
inline constexpr unsigned kViewRefresh = 32771;
inline constexpr unsigned kMessageSend = 32782;
inline constexpr unsigned kMessageReply = 32783;
inline constexpr unsigned kMessageForward = 32784;
inline constexpr unsigned kMessagePreview = 32785;
inline constexpr unsigned kChooseLayout = 32786;
inline constexpr unsigned kToolsOptions = 32787;
inline constexpr unsigned kMessageReplyAll = 32788;
inline constexpr unsigned kEditRemove = 32789;
inline constexpr unsigned kFileSaveAttachments = 32790;
inline constexpr unsigned kEditPage = 32791;
inline constexpr unsigned kHelpContents = 32792;
inline constexpr unsigned kFileAssociation = 32793;
inline constexpr unsigned kInsertPage = 32794;
inline constexpr unsigned kMessageClass = 32796;
inline constexpr unsigned kFileNew = 57600;
inline constexpr unsigned kFileOpen = 57601;
inline constexpr unsigned kFileSave = 57603;
inline constexpr unsigned kFileSaveAs = 57604;
inline constexpr unsigned kRecentFile1 = 0xE110; // up to 0xE11F
inline constexpr unsigned kRecentFileLast = 0xE11F;
inline constexpr unsigned kEditCopy = 57634;
inline constexpr unsigned kEditCut = 57635;
inline constexpr unsigned kEditPaste = 57637;
inline constexpr unsigned kEditUndo = 57643;
inline constexpr unsigned kAppAbout = 57664;
inline constexpr unsigned kAppExit = 57665;
inline constexpr unsigned kNextPane = 57680;
inline constexpr unsigned kPrevPane = 57681;
} // namespace cmd

// What the enable rules of the frame's commands look at; filled from the active document and the
// main view before every update.
struct CommandState {
    bool hasDocument = false;
    bool modified = false;
    bool hasMedia = false;
    bool hasSender = false;
    bool canSend = false;          // recipients present and no operation running
    bool hasSelection = false;     // a page or item is selected
    bool selectedPageIsContainer = false; // the selected page is a par or seq
    bool stripHasFocus = false;
    bool subjectHasSelection = false;
    int pageCount = 0;
    int maxPages = 0;
    std::uint32_t estimatedSize = 0; // bytes
    std::uint32_t maxSize = 0;       // bytes of the content class
};

// Whether command `id` is enabled in `state`; nullopt for commands that have no rule (they keep
// whatever state they were given, as Open does).
std::optional<bool> IsCommandEnabled(unsigned id, const CommandState& state);

// Whether a page may be inserted: below the class's page count, and room for at least one more
// small element (512 bytes) below its size limit.
bool CanInsertPage(const CommandState& state);
