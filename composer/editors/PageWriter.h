// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/smil/SmilTypes.h"

class CElement;
class CSmilDocument;
struct PageEditState;

// Writes what the user made of a page back into it: creates, updates or deletes its text,
// picture or video and sound, and fits its timing to its longest clip. The media must already
// lie in the temporary folder and the text file be written (PageMediaPreparer). UI thread only.
class PageWriter {
public:
    // `page` is the page being edited; `document` creates and deletes its elements.
    PageWriter(CSmilDocument& document, CElement& page);

    // The page's first text, its first picture (else video), its first sound; null when absent.
    CElement* text() const;
    CElement* visual() const;
    CElement* sound() const;

    void apply(const PageEditState& state);

private:
    void applyText(const PageEditState& state);
    void applyVisual(const PageEditState& state);
    void applySound(const PageEditState& state);
    CElement* append(ElementKind kind, const char* region);

    CSmilDocument& m_document;
    CElement& m_page;
};
