// SPDX-License-Identifier: GPL-3.0-or-later
// Value types shared by the presentation model, its files and its views. The numeric codes are
// stored in files and clipboard records, so they must not change.
#pragma once

#include <cstdint>

// Kind of a presentation element; also the row of the SMIL tag table.
enum class ElementKind : std::int32_t {
    Par = 0,        // container, children in parallel; a top-level par is a page
    Seq = 1,        // container, children one after the other
    A = 2,          // container (link)
    Animation = 3,
    Audio = 4,
    Img = 5,
    Ref = 6,
    Switch = 7,     // container, one child is chosen
    Text = 8,
    TextStream = 9,
    Video = 10,
};
inline constexpr int kElementKindCount = 11;

// The ten string attributes of an element, by index.
enum class ElementAttribute : int {
    Abstract = 0,
    Alt = 1,
    Author = 2,
    Copyright = 3,
    Id = 4,
    LongDesc = 5,
    Region = 6,
    Src = 7,
    Title = 8,
    Type = 9,
};
inline constexpr int kElementAttributeCount = 10;

// The twelve SMIL test attributes, by index.
enum class TestAttribute : int {
    SystemBitrate = 0,
    SystemCaptions = 1,
    SystemLanguage = 2,
    SystemOverdubOrCaption = 3,  // "system-overdub-or-caption"
    SystemRequired = 4,
    SystemScreenSize = 5,
    SystemScreenDepth = 6,
    SystemAudioDesc = 7,
    SystemCPU = 8,
    SystemComponent = 9,
    SystemOperatingSystem = 10,
    SystemOverdubOrSubtitle = 11,
};
inline constexpr int kTestAttributeCount = 12;

// Timing slots of an element, by id.
enum class TimeAttribute : int {
    Dur = 100,
    Begin = 101,
    End = 102,
    ClipBegin = 103,
    ClipEnd = 104,
};

enum class TimeUnit : std::uint32_t {
    Indefinite = 0,    // only the SMIL writer gives it a meaning
    Milliseconds = 2,
    NotSet = 3,
};

struct TimeValue {
    TimeUnit unit = TimeUnit::NotSet;
    std::uint32_t value = 0;

    bool IsSet() const { return unit != TimeUnit::NotSet; }
    friend bool operator==(const TimeValue&, const TimeValue&) = default;
};

inline constexpr TimeValue Milliseconds(std::uint32_t ms) { return {TimeUnit::Milliseconds, ms}; }

enum class FillMode : std::uint32_t {
    NotSet = 0,
    Remove = 1,
    Freeze = 2,
};

// Repeat count that stands for "indefinite".
inline constexpr std::uint32_t kRepeatIndefinite = 0xFFFFFFFF;

enum class FitMode : std::int32_t {
    Hidden = 0,  // the SMIL default
    Fill = 1,
    Meet = 2,
    Scroll = 3,
    Slice = 4,
};

// One of a region's four lengths: pixels when absolute, else a share of the root-layout's width
// or height. Only the member named by the flag is meaningful.
struct RegionLength {
    bool absolute = false;
    std::int32_t pixels = 0;
    double fraction = 0.0;

    friend bool operator==(const RegionLength&, const RegionLength&) = default;
};

enum class RegionLengthIndex : int {
    Top = 0,
    Left = 1,
    Width = 2,
    Height = 3,
};
inline constexpr int kRegionLengthCount = 4;

// Colour as 0x00BBGGRR.
using ColorRef = std::uint32_t;
inline constexpr ColorRef kColorNotSet = 0xFF000000;

// A rectangle by its edges; right and bottom lie just outside it.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    friend bool operator==(const Rect&, const Rect&) = default;
};
