// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/document/TextFileWriter.h"

#include "message/document/ErrorReporting.h"
#include "message/media/MediaFileHelpers.h"

#include <QDir>

// Both other functions end in WriteTextFile, which does the writing and reports a failure to the
// user; none of them returns whether the file was written.
void WriteTextFile(UserInterface& ui, const QString& path, const QString& text)
{
    // An empty but non-null text passes this test and goes on to the write.
    if (path.isEmpty() || text.isNull())
        return;
    const FileErrorCause cause = WriteUtf8TextFile(path, text);
    if (cause != FileErrorCause::None)
        ShowFileError(ui, cause, path);
}

void WriteTextFileInFolder(UserInterface& ui, const QString& folder, const QString& fileName,
                           const QString& text)
{
    WriteTextFile(ui, QDir(folder).filePath(fileName), text);
}

void SaveTextAsTempFile(UserInterface& ui, const QString& tempFolder, const QString& text,
                        QString& path)
{
    if (text.isEmpty() || tempFolder.isEmpty())
        return;
    // Set before the write, so the caller gets this name even when the write then fails.
    path = MakeUniqueFileName(tempFolder, QStringLiteral("Text"), QStringLiteral("txt"));
    WriteTextFile(ui, path, text);
}
