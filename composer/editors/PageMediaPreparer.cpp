// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/editors/PageMediaPreparer.h"

#include "composer/editors/PageEditState.h"
#include "message/media/ExtensionFilter.h"
#include "message/media/MediaConverter.h"
#include "message/media/MediaFileHelpers.h"
#include "message/smil/Element.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace pageeditor;

// Readies a page's visual, sound and text for saving by getting each into the temporary folder and
// recording paths, durations and the text's file name in the PageEditState. prepareMedia hands one
// byte budget through both media in turn, and each accepted file reduces it for the next. Both
// routes, converted and unchanged, end in fitFile, which checks the size, copies if needed and
// charges the budget. Conversion, measuring and messages to the user go through MediaFitting.
PageMediaPreparer::PageMediaPreparer(MediaFitting& fitting, QString temporaryFolder, QString convertibleAudio)
    : m_fitting(fitting), m_temporaryFolder(std::move(temporaryFolder)), m_convertibleAudio(std::move(convertibleAudio))
{
}

bool PageMediaPreparer::prepareMedia(PageEditState& state, std::uint64_t remainingBytes)
{
    // Cleared first so that a removed, dropped or failed medium keeps no duration from an earlier
    // run.
    state.soundDuration = state.soundMediaDuration = 0;
    state.videoDuration = state.videoMediaDuration = 0;
    // A visual always goes through the converter; a sound does so only if its extension is in the
    // convertible list.
    const bool needsConverter = !state.visualPath.isEmpty() ||
                                (!state.soundPath.isEmpty() && listHasExtension(m_convertibleAudio, lowerExtension(state.soundPath)));
    // Without a converter every medium would be dropped from the page; keep them and say why.
    if (needsConverter && !m_fitting.hasConverter()) {
        m_fitting.showNoConverter();
        return false;
    }
    std::uint32_t budget = initialBudget(remainingBytes);
    // The medium prepared first has the whole budget and the second gets what is left. A false
    // from the first stops the run before the second is touched.
    if (state.changes.soundIsLast())
        return prepareVisual(state, budget) && prepareAudio(state, budget);
    return prepareAudio(state, budget) && prepareVisual(state, budget);
}

bool PageMediaPreparer::prepareVisual(PageEditState& state, std::uint32_t& budget)
{
    if (state.visualPath.isEmpty())
        return true;
    const Fit fit = fitConverted({state.visualPath, state.videoDuration, state.videoMediaDuration}, budget);
    // Unlike a sound, a visual that is too large fails the preparation.
    return fit == Fit::Accepted || fit == Fit::Dropped;
}

bool PageMediaPreparer::prepareAudio(PageEditState& state, std::uint32_t& budget)
{
    if (state.soundPath.isEmpty())
        return true;
    const Medium sound{state.soundPath, state.soundDuration, state.soundMediaDuration};
    Fit fit;
    if (listHasExtension(m_convertibleAudio, lowerExtension(state.soundPath)))
        fit = fitConverted(sound, budget);
    else
        fit = fitUnchanged(sound, m_fitting.measureDuration(state.soundPath), budget);
    // A sound too large is dropped from the page, and the page goes on without it.
    return fit == Fit::Accepted || fit == Fit::Dropped || fit == Fit::TooLarge;
}

PageMediaPreparer::Fit PageMediaPreparer::fitConverted(Medium medium, std::uint32_t& budget)
{
    const MediaFitting::Outcome outcome = m_fitting.convert(medium.path, budget);
    switch (outcome.result) {
    case kMediaUnchanged:
        return fitUnchanged(medium, outcome.durationMs, budget);
    case kMediaConverted:
        // The converter wrote it into the temporary folder already.
        medium.path = outcome.path;
        // The path already names the converter's output, so the size checked is that of the
        // result, and no copy is needed.
        return fitFile(medium, outcome.durationMs, budget, false);
    case kMediaCancelled:
        return Fit::Cancelled;
    default:
        // The converter has told the user why.
        medium.path.clear();
        return Fit::Dropped;
    }
}

PageMediaPreparer::Fit PageMediaPreparer::fitUnchanged(Medium medium, std::uint32_t durationMs, std::uint32_t& budget)
{
    return fitFile(medium, durationMs, budget, true);
}

PageMediaPreparer::Fit PageMediaPreparer::fitFile(Medium medium, std::uint32_t durationMs, std::uint32_t& budget, bool copy)
{
    const auto size = fileSize(medium.path);
    if (!size)
        return Fit::Unreadable;
    // A file exactly as large as the budget still fits: with 300 bytes left, 300 pass and 301 do
    // not.
    if (*size > budget) {
        m_fitting.showTooLarge(QFileInfo(medium.path).fileName());
        medium.path.clear();
        return Fit::TooLarge;
    }
    // Copying waits for the size check, so a file that is too large leaves no copy behind.
    if (copy && !copyToWorkingFolder(medium.path))
        return Fit::Refused;
    medium.duration = medium.mediaDuration = durationMs;
    budget = spend(budget, *size);
    return Fit::Accepted;
}

std::optional<std::uint64_t> PageMediaPreparer::fileSize(const QString& path)
{
    // An unreadable file would become a medium of 0 bytes the message cannot carry.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !QFileInfo(path).isFile()) {
        const FileErrorCause cause = fileErrorCause(file, false);
        // A path that opens but is no regular file may yield no cause, so InvalidFile stands in.
        m_fitting.showFileError(cause == FileErrorCause::None ? FileErrorCause::InvalidFile : cause, path);
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(file.size());
}

bool PageMediaPreparer::copyToWorkingFolder(QString& path)
{
    QString newName;
    if (!CopyFileToFolder(m_temporaryFolder, path, true, false, newName)) {
        // The copy also fails when the same file is already in the folder; that one is then reused
        // instead of duplicated.
        if (IsSameFileInFolder(m_temporaryFolder, path)) {
            path = QDir(m_temporaryFolder).filePath(QFileInfo(path).fileName());
            return true;
        }
        // A free name, never over a medium the message already has.
        newName.clear();
        if (!CopyFileToFolderWithSafeName(m_temporaryFolder, path, false, newName)) {
            m_fitting.showFileError(FileErrorCause::Generic, path);
            return false;
        }
    }
    // An empty newName means the copy kept the source's own name.
    path = QDir(m_temporaryFolder).filePath(newName.isEmpty() ? QFileInfo(path).fileName() : newName);
    return true;
}

bool PageMediaPreparer::prepareText(PageEditState& state, const CElement* current)
{
    state.textFileName.clear();
    // Missing, empty or unchanged text writes no file and leaves textFileName empty. Without a
    // current element, any non-empty text counts as changed.
    if (!state.text || state.text->isEmpty() || (current && current->GetText() == *state.text))
        return true;
    const QString path = MakeUniqueFileName(m_temporaryFolder, QStringLiteral("Text"), QStringLiteral("txt"));
    const FileErrorCause cause = path.isEmpty() ? FileErrorCause::BadPath : WriteUtf8TextFile(path, *state.text);
    if (cause != FileErrorCause::None) {
        // With no unique name to be had there is no file to report, so the folder is named
        // instead.
        m_fitting.showFileError(cause, path.isEmpty() ? m_temporaryFolder : path);
        return false;
    }
    state.textFileName = QFileInfo(path).fileName();
    return true;
}
