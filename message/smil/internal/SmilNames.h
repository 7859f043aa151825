// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The names a SMIL file uses for the model's kinds and attributes, shared by reader and writer.

#include "message/smil/SmilTypes.h"

#include <array>
#include <string_view>

namespace smil::internal {

inline constexpr std::string_view kSmilNamespace = "http://www.w3.org/2001/SMIL20/Language";

// Pages are level 1. The writer and the reader share the limit so that every file written reads
// back; libxml2's own nesting limit lets a body of this depth through.
inline constexpr int kMaxBodyDepth = 255;

// Tags by ElementKind.
inline constexpr std::array<std::string_view, kElementKindCount> kTagNames{
    "par", "seq", "a", "animation", "audio", "img", "ref", "switch", "text", "textstream", "video"};

// String attributes by ElementAttribute.
inline constexpr std::array<std::string_view, kElementAttributeCount> kStringAttributeNames{
    "abstract", "alt", "author", "copyright", "id", "longdesc", "region", "src", "title", "type"};

// Test attributes by TestAttribute.
inline constexpr std::array<std::string_view, kTestAttributeCount> kTestAttributeNames{
    "systemBitrate", "systemCaptions", "systemLanguage", "system-overdub-or-caption", "systemRequired",
    "systemScreenSize", "systemScreenDepth", "systemAudioDesc", "systemCPU", "systemComponent",
    "systemOperatingSystem", "systemOverdubOrSubtitle"};

struct TimeAttributeName {
    TimeAttribute id;
    std::string_view name;
};

// In the order the writer emits them.
inline constexpr std::array<TimeAttributeName, 5> kTimeAttributeNames{{
    {TimeAttribute::Dur, "dur"},
    {TimeAttribute::Begin, "begin"},
    {TimeAttribute::End, "end"},
    {TimeAttribute::ClipBegin, "clip-begin"},
    {TimeAttribute::ClipEnd, "clip-end"},
}};

// Fit modes by FitMode; "hidden" is the default and never written.
inline constexpr std::array<std::string_view, 5> kFitNames{"hidden", "fill", "meet", "scroll", "slice"};

} // namespace smil::internal
