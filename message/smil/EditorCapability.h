// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/smil/SmilTypes.h"

#include <QSize>

#include <array>
#include <cstdint>

class CElement;

// Message content classes; any other number is the composer's unrestricted class.
enum class ContentClass : std::int32_t {
    Text = 0,
    ImageBasic = 1,
    ImageRich = 2,
    VideoBasic = 3,
    VideoRich = 4,
};

// The limits under which a message is built: its content class and what follows from it, and a
// few fixed limits. Sizes are bytes, lengths characters; -1 means no limit. UI thread only.
class CEditorCapability {
public:
    int GetMaxTextLength() const { return m_maxTextLength; }
    int GetMaxMessageSize() const { return m_maxMessageSize; }
    void SetMaxMessageSize(int bytes) { m_maxMessageSize = bytes; }
    int GetMaxObjectsPerPage() const { return m_maxObjectsPerPage; }
    void SetMaxObjectsPerPage(int count) { m_maxObjectsPerPage = count; }
    int GetMaxPages() const { return m_maxPages; }
    void SetMaxPages(int count) { m_maxPages = count; }
    int GetMaxSubjectLength() const { return m_maxSubjectLength; }

    // How many elements of `kind` one page may hold (0: not allowed). A kind outside 0 to 10
    // reads 0 and stores nothing.
    int GetPageTypeLimit(ElementKind kind) const;
    void SetPageTypeLimit(ElementKind kind, int count);
    void ClearPageTypeLimits() { m_pageLimits.fill(0); }
    // Nonzero for kinds that may stand directly in the body, as pages.
    int GetBodyTypeLimit(ElementKind kind) const;
    void SetBodyTypeLimit(ElementKind kind, int value);

    // Whether audio files that are added without conversion may be used.
    bool GetAllowOtherAudio() const { return m_allowOtherAudio; }
    void SetAllowOtherAudio(bool allow) { m_allowOtherAudio = allow; }
    bool IsUnrestricted() const { return m_unrestricted; }
    void SetUnrestricted(bool unrestricted) { m_unrestricted = unrestricted; }
    // The largest picture resolution in pixels.
    QSize GetMaxResolution() const { return m_maxResolution; }

    // Any number; see ContentClass.
    std::int32_t GetContentClass() const { return m_contentClass; }
    // Stores the class and sets every limit that depends on it; keeps the maximum number of
    // pages, the body limits and the text and subject lengths.
    void SetContentClass(std::int32_t contentClass);

    // Whether one more element of `kind` may go on `page` (a page, or null for the body) of a
    // message with `pageCount` pages. Does not look at the media-per-page limit.
    bool CanAdd(ElementKind kind, const CElement* page, int pageCount) const;

    // The limits of the current message, shared by the whole process.
    static CEditorCapability& Current();

private:
    static int KindSlot(ElementKind kind);

    int m_maxTextLength = 1000;
    int m_maxMessageSize = 307200;
    int m_maxObjectsPerPage = -1;
    int m_maxPages = -1;
    std::array<int, kElementKindCount> m_pageLimits{};
    std::array<int, kElementKindCount> m_bodyLimits{};
    int m_maxSubjectLength = 40;
    std::int32_t m_contentClass = static_cast<std::int32_t>(ContentClass::VideoRich);
    bool m_allowOtherAudio = true;
    bool m_unrestricted = false;
    QSize m_maxResolution{640, 480};
};
