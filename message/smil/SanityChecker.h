// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/smil/SmilTypes.h"

#include <QString>

#include <cstdint>

class CElement;
class CRegion;
class CSmilDocument;
class CSmilLayout;
class MediaInfoProvider;

// Brings a presentation that another tool or a phone wrote into the shape the composer works
// with: every switch replaced by one of its children, every layout with a root-layout size and
// the regions "Text" and "Image", media durations read from the files, and usable begin, end and
// dur values on pages and media. Run once after a presentation has been opened. UI thread.
class CSanityChecker {
public:
    // Milliseconds that media last when nothing else gives them a length.
    static constexpr std::uint32_t kDefaultMediaLength = 10000;
    // The root-layout given to a layout whose size is 0.
    static constexpr int kDefaultRootWidth = 176;
    static constexpr int kDefaultRootHeight = 208;

    // The providers are borrowed and may be null: media of a kind without one are not measured.
    // MIDI files (.midi, .mid, .rmi) go to `midi`, or to `audioVideo` when there is none.
    void SetMediaInfoProviders(MediaInfoProvider* audioVideo, MediaInfoProvider* animation, MediaInfoProvider* midi);

    // The folder of the media files that the presentation's src attributes name. A src that
    // leads out of this folder is not opened.
    void SetBaseFolder(const QString& folder);

    // Repairs the whole presentation: switches, layouts, media durations, then the timing of
    // each page in body order. A layout without a root-layout is left as it is. Set the
    // providers and the base folder first.
    void Check(CSmilDocument& document) const;

    // The first child of `switchElement` whose test attribute equals `wanted`; failing that, the
    // first whose attribute equals `fallback`, where a child without the attribute counts as
    // equal to an empty `fallback`. A null `wanted` or `fallback` is not looked for. Null for a
    // switch with fewer than two children or when nothing matches.
    static CElement* SelectSwitchChild(const CElement* switchElement, TestAttribute attribute, const QString& wanted,
                                       const QString& fallback);

private:
    // Measures `element` when it is media, and the media inside it when it is a par or seq.
    void ReadMediaDurations(CElement& element) const;
    void ReadElementDuration(CElement& element) const;
    MediaInfoProvider* ProviderFor(const CElement& element, const QString& path) const;

    MediaInfoProvider* m_audioVideo = nullptr;
    MediaInfoProvider* m_animation = nullptr;
    MediaInfoProvider* m_midi = nullptr;
    QString m_baseFolder;
};
