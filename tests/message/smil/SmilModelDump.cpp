// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/message/smil/SmilModelDump.h"

#include "message/smil/SmilDocument.h"

#include <QStringList>

#include <array>

namespace testsupport {

namespace {

// Turns a layout or a body into lines of text, so that a test can compare whole models as one
// string and see the differing line. DumpLayout writes the root-layout and then the regions in
// their order; DumpBody hands each page to DumpElement, which calls itself for the children, two
// spaces deeper. Title, colour, times, repeat and fill appear only when set, so a missing word is
// itself a result. kKinds and kAttributes are indexed by enum value and must keep the order of
// ElementKind and ElementAttribute, while kTimes pairs each value with its name.
constexpr std::array kKinds{"par", "seq", "a", "animation", "audio", "img", "ref", "switch", "text", "textstream", "video"};
constexpr std::array kAttributes{"abstract", "alt", "author", "copyright", "id", "longdesc", "region", "src", "title", "type"};
constexpr std::array kTimes{std::pair{TimeAttribute::Dur, "dur"}, std::pair{TimeAttribute::Begin, "begin"},
                            std::pair{TimeAttribute::End, "end"}, std::pair{TimeAttribute::ClipBegin, "clip-begin"},
                            std::pair{TimeAttribute::ClipEnd, "clip-end"}};

QString Properties(const LayoutItemProperties& item)
{
    QString text = QStringLiteral(" id=%1").arg(item.GetID());
    if (!item.GetTitle().isNull())
        text += QStringLiteral(" title=%1").arg(item.GetTitle());
    // The stored number as six hexadecimal digits: 0x000080 gives "000080", so leading zeros are
    // not lost.
    if (item.GetBackgroundColor() != kColorNotSet)
        text += QStringLiteral(" color=%1").arg(item.GetBackgroundColor(), 6, 16, QChar(u'0'));
    if (item.GetSkipContent())
        text += QStringLiteral(" skip");
    return text;
}

QString Length(const RegionLength& length)
{
    return length.absolute ? QStringLiteral("%1px").arg(length.pixels) : QStringLiteral("%1").arg(length.fraction);
}

void DumpElement(const CElement& element, int depth, QStringList& lines)
{
    const ElementKind kind = element.GetKind();
    QString line = QString(depth * 2, u' ') + QString::fromLatin1(kKinds[static_cast<std::size_t>(kind)]);
    for (std::size_t i = 0; i < kAttributes.size(); ++i) {
        const QString value = element.GetAttribute(static_cast<ElementAttribute>(i));
        // Only par and seq lose their id here; a switch or a media element shows it.
        const bool isContainerId = i == static_cast<std::size_t>(ElementAttribute::Id)
            && (kind == ElementKind::Par || kind == ElementKind::Seq);
        // Tests for null and not for empty, so an attribute set to an empty string still shows as
        // "title=".
        if (!value.isNull() && !isContainerId)
            line += QStringLiteral(" %1=%2").arg(QString::fromLatin1(kAttributes[i]), value);
    }
    for (const auto& [id, name] : kTimes) {
        // Time values of other units than these two print nothing. A time of 0 prints as "0ms" and
        // so differs from one that was not set.
        TimeValue value;
        element.GetTime(id, value);
        if (value.unit == TimeUnit::Milliseconds)
            line += QStringLiteral(" %1=%2ms").arg(QString::fromLatin1(name)).arg(value.value);
        else if (value.unit == TimeUnit::Indefinite)
            line += QStringLiteral(" %1=indefinite").arg(QString::fromLatin1(name));
    }
    if (element.GetRepeat() != 1)
        line += QStringLiteral(" repeat=%1").arg(element.GetRepeat());
    // Printed as the enum's number, so the expected strings in the tests depend on the order of
    // FillMode.
    if (element.GetFill() != FillMode::NotSet)
        line += QStringLiteral(" fill=%1").arg(static_cast<int>(element.GetFill()));
    // Shows the region the element is bound to, while "region=" above shows the name it asks for.
    // A name that found no region has no "@" part.
    if (element.GetRegion())
        line += QStringLiteral(" @%1").arg(element.GetRegion()->GetID());
    lines << line;
    for (int i = 0; i < element.GetChildCount(); ++i)
        DumpElement(*element.GetChildAt(i), depth + 1, lines);
}

} // namespace

QString DumpLayout(const CSmilLayout& layout)
{
    QStringList lines;
    if (const CRootLayout* root = layout.GetRootLayout())
        lines << QStringLiteral("root %1x%2").arg(root->GetWidth()).arg(root->GetHeight()) + Properties(*root);
    for (const CRegion* region = layout.GetNextRegion(nullptr); region; region = layout.GetNextRegion(region)) {
        QString line = QStringLiteral("region") + Properties(*region);
        // Fixes the order of the four lengths: left, top, width, height, as in "10px -4px 120px
        // 0px".
        for (const auto index : {RegionLengthIndex::Left, RegionLengthIndex::Top, RegionLengthIndex::Width,
                                 RegionLengthIndex::Height}) {
            RegionLength length;
            region->GetLength(index, length);
            line += u' ' + Length(length);
        }
        line += QStringLiteral(" fit=%1 z=%2").arg(static_cast<int>(region->GetFit())).arg(region->GetZIndex());
        lines << line;
    }
    return lines.join(u'\n');
}

QString DumpBody(const CSmilDocument& document)
{
    QStringList lines;
    // No body and an empty body both give an empty string.
    if (const CSmilBody* body = document.GetBody()) {
        for (int i = 0; i < body->GetCount(); ++i)
            DumpElement(*body->GetAt(i), 0, lines);
    }
    return lines.join(u'\n');
}

} // namespace testsupport
