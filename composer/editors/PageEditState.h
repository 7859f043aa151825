// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "composer/editors/PageEditorRules.h"
#include "message/smil/SmilTypes.h"

#include <QString>

#include <cstdint>
#include <optional>

// What the user has made of a page in the editor, before it reaches the model: the media paths
// (full paths; media from the page lie in the temporary folder), their kinds and durations, and
// the text. UI thread only.
struct PageEditState {
    // Img, Video, or Ref while the visual slot has never held anything.
    ElementKind visualKind = ElementKind::Ref;
    QString visualPath;
    QString soundPath;
    // Set while the media are prepared, in ms.
    std::uint32_t soundDuration = 0;
    std::uint32_t soundMediaDuration = 0;
    std::uint32_t videoDuration = 0;
    std::uint32_t videoMediaDuration = 0;
    pageeditor::MediaChangeRecord changes;
    // The text editor's text once the editor was opened; nothing while it never was.
    std::optional<QString> text;
    // The file a changed text was written to (a name in the temporary folder), once prepared.
    QString textFileName;
};
