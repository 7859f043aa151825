// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/pages/TargetFolderCheck.h"

#include <QDir>
#include <QStringList>

#include <climits>

namespace {

// Not allowed in a folder name on the systems whose file names the product's files must keep
// (the slash is the separator here, and NUL ends every path).
constexpr char16_t kForbidden[] = u"\"*<>?|";

bool hasForbiddenCharacter(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() == 0 || std::u16string_view(kForbidden).find(c.unicode()) != std::u16string_view::npos)
            return true;
    return false;
}

// PATH_MAX counts the terminating NUL; NAME_MAX limits each name, both in bytes.
bool fitsTheSystemLimits(const QString& path)
{
    if (path.toUtf8().size() >= PATH_MAX)
        return false;
    for (const QString& name : path.split(u'/', Qt::SkipEmptyParts))
        if (name.toUtf8().size() > NAME_MAX)
            return false;
    return true;
}

FolderProblem checkFacts(const FolderFacts& facts, const FolderRules& rules)
{
    if (!facts.readable || !facts.isFolder)
        return FolderProblem::Invalid;
    switch (facts.kind) {
    case DriveKind::Fixed:
        break;
    case DriveKind::Network:
        if (!rules.networkAllowed)
            return FolderProblem::NetworkNotAllowed;
        break;
    case DriveKind::CdRom:
    case DriveKind::RamDisk:
    case DriveKind::Removable:
    case DriveKind::Unknown:
        return FolderProblem::Invalid;
    }
    if (!facts.writable)
        return FolderProblem::Invalid;
    if (rules.requiredMegabytes == 0)
        return FolderProblem::None;
    // Refused, not passed: a folder whose free space nobody can tell may well be full.
    if (!facts.freeBytes)
        return FolderProblem::Invalid;
    return static_cast<std::int64_t>(*facts.freeBytes >> 20) < rules.requiredMegabytes ? FolderProblem::NotEnoughSpace
                                                                                        : FolderProblem::None;
}

} // namespace

FolderProblem CheckTargetFolder(const QString& text, const FolderRules& rules, const FolderProbe& probe)
{
    if (text.isEmpty())
        return FolderProblem::Invalid;
    if (hasForbiddenCharacter(text))
        return FolderProblem::BadCharacters;
    if (!text.startsWith(u'/') || !fitsTheSystemLimits(text))
        return FolderProblem::Invalid;
    return checkFacts(probe(QDir::cleanPath(text)), rules);
}
