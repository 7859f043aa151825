// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/smil/SmilTypes.h"
#include "message/smil/internal/ElementAttributes.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class CRegion;
class ElementIdSet;

// One node of the presentation tree: a container (par, seq, a, switch) or a media element.
// An element owns its children. A linked element's parent is the element whose child list holds
// it; a page (top-level element) and an element in no tree have no parent. Strings are null when
// not set. Times are milliseconds relative to the start of the parent. UI thread only.
class CElement {
public:
    CElement() = default;
    ~CElement();
    CElement(const CElement&) = delete;
    CElement& operator=(const CElement&) = delete;

    ElementKind GetKind() const { return m_kind; }
    void SetKind(ElementKind kind) { m_kind = kind; }
    CElement* GetParent() const { return m_parent; }

    // The region of the current layout this element is bound to (not owned), or null.
    CRegion* GetRegion() const { return m_region; }
    void SetRegion(CRegion* region) { m_region = region; }

    FillMode GetFill() const { return m_fill; }
    void SetFill(FillMode fill) { m_fill = fill; }
    std::uint32_t GetRepeat() const { return m_repeat; }
    void SetRepeat(std::uint32_t count) { m_repeat = count; }

    // Null when not set or the index is out of range. A src that starts with "cid:" is stored
    // without that prefix; a null text clears the attribute.
    const QString& GetAttribute(ElementAttribute index) const;
    void SetAttribute(ElementAttribute index, const QString& text);
    // Replaces `target` by a copy of the attribute and returns its length in characters.
    int CopyAttribute(ElementAttribute index, QString& target) const;

    QString GetTestAttribute(TestAttribute index) const;
    void SetTestAttribute(TestAttribute index, const QString& text);

    // An id outside the timing slots copies or changes nothing (GetTime answers false).
    bool GetTime(TimeAttribute id, TimeValue& value) const;
    void SetTime(TimeAttribute id, TimeValue value);

    // The content of a text element.
    QString GetText() const;
    void SetText(const QString& text);

    // A small picture of the media for the views. One given as a maker is made by the first call
    // and kept, so that opening a message need not decode every picture the views never show.
    const QImage& GetThumbnail() const;
    void SetThumbnail(QImage thumbnail);
    void SetThumbnailMaker(std::function<QImage()> make);

    // The media's natural size in pixels.
    QSize GetSize() const;
    void SetSize(QSize size);

    // Milliseconds, 0 = unknown.
    std::uint32_t GetMediaDuration() const;
    void SetMediaDuration(std::uint32_t ms);
    // Bytes of the media file, 0 = unknown.
    std::uint32_t GetMediaSize() const;
    void SetMediaSize(std::uint32_t bytes);

    // Links `child` behind `after`: first when `after` is null, last when `after` is not a child.
    // Takes ownership and answers 1; a null child answers 0.
    int InsertChild(std::unique_ptr<CElement>&& child, const CElement* after);
    // Unlinks `child` and hands it back with no parent; null when it is not a child.
    std::unique_ptr<CElement> RemoveChild(const CElement* child);
    // The child behind `after` (the first for null); null behind the last or for a stranger.
    CElement* GetNextChild(const CElement* after) const;
    // The child before `before` (the last for null); null before the first or for a stranger.
    CElement* GetPrevChild(const CElement* before) const;
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    // The child at `index` in presentation order; null outside 0 to GetChildCount() - 1. Walks
    // over long child lists use it, since GetNextChild searches for its argument.
    CElement* GetChildAt(int index) const;
    int CountChildrenOfKind(ElementKind kind) const;

    // True when `element` is this element or one of its descendants.
    bool Contains(const CElement* element) const;
    // This element or its first descendant in document order with exactly this id.
    CElement* FindElementByID(const QString& id);
    const CElement* FindElementByID(const QString& id) const;

    // The time at which the element ends, counted from the start of its parent.
    std::uint32_t GetDuration() const;
    // The length of a page, used as the default length of a new media element on it.
    std::uint32_t GetEndOffset() const;
    // Called on the parent of `child` whose timing grew: extends this element and its ancestors
    // so that they last at least as long as their grown child. With a null `child` the walk
    // starts with this element as the grown child of its own parent.
    void PropagateDuration(const CElement* child);

    // The flat binary form of this element and its subtree (the element record): little-endian
    // words, UTF-16LE strings. It leaves out test attributes 7 to 11, the text, the region
    // binding, the media duration and size, the thumbnail and the pixel size.
    std::size_t GetRecordSize() const;
    // Writes the record into `buffer` and answers 1 with `size` set to the bytes written. When it
    // does not fit, writes nothing, sets `size` to the bytes needed and answers 0.
    int ToRecord(std::span<std::byte> buffer, std::size_t& size) const;
    // Builds an element with its subtree from the record at the start of `buffer`, which may come
    // from another process: every size, count, kind and time unit is checked, the nesting depth
    // is capped and a src must be a plain file name. Null for a malformed record, and then no
    // part of the tree is left. `used` is the bytes consumed, or where reading stopped.
    static std::unique_ptr<CElement> FromRecord(std::span<const std::byte> buffer, std::size_t& used);
    // String `index` (0 to 16: the ten attributes, then test attributes 0 to 6) of the record's
    // root element, without building it; empty for a string that is not set, nothing for a
    // malformed record or an index out of range.
    static std::optional<QString> GetPackedString(std::span<const std::byte> record, int index);
    // The root element's kind, read from the record without building it; nothing when malformed.
    static std::optional<ElementKind> GetPackedKind(std::span<const std::byte> record);

private:
    friend class CSmilBody;
    friend class ElementRecordReader;
    friend class ElementRecordWriter;

    // Moves the ids of this subtree into `ids` (the set of the body the subtree now belongs to),
    // out of the set it was in; null when it leaves the body.
    void JoinIdSet(ElementIdSet* ids);

    // The test attribute in `slot` (0 to kTestAttributeCount - 1), null when not set.
    const QString& TestAttributeAt(int slot) const;
    QString& TestAttributeSlotFor(int slot);

    static int TimeSlot(TimeAttribute id);
    std::uint32_t OwnEnd() const;

    // What the views learn about the media, which an element read from a file has not yet.
    struct MediaDetails {
        QString text;
        mutable QImage thumbnail;
        // Set until the thumbnail is made.
        mutable std::function<QImage()> makeThumbnail;
        QSize size{0, 0};
        std::uint32_t duration = 0;
        std::uint32_t bytes = 0;
    };
    MediaDetails& Details();

    std::vector<std::unique_ptr<CElement>> m_children;
    CElement* m_parent = nullptr;
    // The id set of the body whose tree holds this element; null outside a body.
    ElementIdSet* m_idSet = nullptr;
    CRegion* m_region = nullptr;
    ElementAttributes m_attributes;
    // Made by the first test attribute set: most elements have none, and a long presentation
    // holds hundreds of thousands of elements.
    std::unique_ptr<std::array<QString, kTestAttributeCount>> m_testAttributes;
    // begin, end, dur, clip-begin, clip-end
    std::array<TimeValue, 5> m_times;
    std::uint32_t m_repeat = 1;
    ElementKind m_kind = ElementKind::Par;
    FillMode m_fill = FillMode::NotSet;
    // Made when first set, for the same reason.
    std::unique_ptr<MediaDetails> m_media;
};
