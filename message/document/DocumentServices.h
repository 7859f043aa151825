// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class ConversionUi;
class DocumentChoosers;
class DocumentClipboard;
class DocumentEnvironment;
class DocumentViews;
class EditingWindows;
class FileDialogs;
class PhoneFolderLink;
class StatusPane;
class TitleDisplay;
class UserInterface;
class WaitCursor;

// The services through which the document reaches the user and the application. None is owned;
// each must outlive the document or be taken away first. A null service is absent: the document
// then does without it (no views, no window, no phone link), asks nothing and answers Cancel.
struct DocumentServices {
    UserInterface* ui = nullptr;
    DocumentEnvironment* environment = nullptr;
    DocumentViews* views = nullptr;
    TitleDisplay* title = nullptr;
    StatusPane* status = nullptr;
    WaitCursor* waitCursor = nullptr;
    FileDialogs* fileDialogs = nullptr;
    DocumentChoosers* choosers = nullptr;
    PhoneFolderLink* phone = nullptr;
    DocumentClipboard* clipboard = nullptr;
    EditingWindows* editing = nullptr;
    ConversionUi* conversion = nullptr;
};
