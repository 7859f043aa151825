// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/controller/MessageParameters.h"

namespace {

// Cuts one numbered field out of an engine record and puts it in place of its bracketed number in
// a text.
constexpr int kMaxFieldLength = 260;

} // namespace

bool FillMessageParameters(int n, QString& text, int size, const QString& fields)
{
    const QString marker = QString::number(n) + QStringLiteral(": ");
    // The blank in front keeps field 1 from matching inside "11: ": in "11: a 1: b" the value
    // found is "b".
    qsizetype start = fields.startsWith(marker) ? 0 : fields.indexOf(u' ' + marker);
    if (start < 0)
        return false;
    start = fields.indexOf(marker, start) + marker.size();
    const qsizetype end = fields.indexOf(u' ' + QString::number(n + 1) + QStringLiteral(": "), start);
    QString value = fields.mid(start, (end < 0 ? fields.size() : end) - start).left(kMaxFieldLength);
    if (value.endsWith(u' '))
        value.chop(1);
    if (value.isEmpty())
        return false;
    text.replace(u'[' + QString::number(n) + u']', value, Qt::CaseInsensitive);
    text.truncate(size);
    return true;
}
