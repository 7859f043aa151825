// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/resources/DialogTemplate.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>

namespace {

// The stream version is fixed so that modules built once keep reading the same way.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;
constexpr std::uint32_t kTemplateMagic = 0x5A444C47; // "ZDLG"

} // namespace

// Ids need not be unique: the first match in template order is returned. The pointer refers into
// `controls` and is invalid once that vector is changed or destroyed.
const DialogControl* DialogTemplate::control(int id) const
{
    const auto it = std::find_if(controls.begin(), controls.end(),
                                 [id](const DialogControl& c) { return c.id == id; });
    return it == controls.end() ? nullptr : &*it;
}

DialogTemplate DialogTemplate::mirrored() const
{
    DialogTemplate result = *this;
    result.rightToLeft = !rightToLeft;
    // The right edge becomes the left one: in a dialog 200 wide, a control at x 10 and 50 wide
    // moves to 200 - 10 - 50 = 140. Mirroring again gives 10 back.
    for (DialogControl& c : result.controls)
        c.x = width - c.x - c.width;
    return result;
}

// The order and width of these fields are the file format, and decode must read them in the same
// order. Casting to qint32 fixes each integer at four bytes.
QByteArray DialogTemplate::encode() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << kTemplateMagic << caption << fontName << qint32(fontPointSize) << qint32(x) << qint32(y)
        << qint32(width) << qint32(height) << style << rightToLeft
        << static_cast<std::uint32_t>(controls.size());
    for (const DialogControl& c : controls)
        out << qint32(c.id) << c.className << c.text << qint32(c.x) << qint32(c.y)
            << qint32(c.width) << qint32(c.height) << c.style;
    return bytes;
}

std::optional<DialogTemplate> DialogTemplate::decode(const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setVersion(kStreamVersion);
    std::uint32_t magic = 0;
    std::uint32_t count = 0;
    qint32 point = 0, x = 0, y = 0, w = 0, h = 0;
    DialogTemplate t;
    in >> magic >> t.caption >> t.fontName >> point >> x >> y >> w >> h >> t.style
        >> t.rightToLeft >> count;
    // A stream error persists through later reads, so one check covers the whole header. The count
    // is bounded before the loop uses it.
    if (in.status() != QDataStream::Ok || magic != kTemplateMagic || count > kMaxControls)
        return std::nullopt;
    t.fontPointSize = point;
    t.x = x;
    t.y = y;
    t.width = w;
    t.height = h;
    for (std::uint32_t i = 0; i < count; ++i) {
        DialogControl c;
        qint32 id = 0, cx = 0, cy = 0, cw = 0, ch = 0;
        in >> id >> c.className >> c.text >> cx >> cy >> cw >> ch >> c.style;
        if (in.status() != QDataStream::Ok)
            return std::nullopt;
        c.id = id;
        c.x = cx;
        c.y = cy;
        c.width = cw;
        c.height = ch;
        t.controls.push_back(std::move(c));
    }
    // Bytes left after the last control mean the data is not exactly one template.
    if (!in.atEnd())
        return std::nullopt;
    return t;
}
