// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/payload/ByteVector.h"
#include "installer/payload/PayloadResult.h"

#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class QObject;

namespace payload {
class PayloadArchive;
}

// Gives the installer each payload file by its relative name. The payload is the 7z archive
// appended to the program file (see PayloadLayout.h); when the program carries none, the same
// calls serve the files that lie beside the program in the same layout (loose-file mode).
//
// Names and folders are relative, with "\" or "/" as separator ("Installations\",
// "Resources/Graphic/"); folders may be empty. Item names in the archive are matched by suffix,
// case-insensitively, the first item in archive order winning: "Skin.icf" finds
// "Resources/Graphic/Skin.icf".
//
// Threads: Open and SetTargetFolder run before any other thread uses the reader. ReadFile,
// ReadItem and ExtractFile may be called from any thread; they are serialised on one lock.
// UnpackAll is for the console mode, where no other thread uses the reader.
class CPayloadReader {
public:
    CPayloadReader();
    // Stops the extraction worker; a running extraction is finished first.
    ~CPayloadReader();

    CPayloadReader(const CPayloadReader&) = delete;
    CPayloadReader& operator=(const CPayloadReader&) = delete;

    // Opens the payload of the running program. `receiver` gets the PayloadEvent of every
    // queued extraction (may be null: then nothing is posted); it must outlive the reader. Returns Ok in archive mode,
    // NoPayload in loose-file mode and Failed when a payload is there but cannot be read: the
    // reader then serves nothing rather than files that happen to lie beside the program.
    // A second call once in archive mode returns Ok at once.
    PayloadResult Open(QObject* receiver);
    // The same for a given program file (a copy of the program, a bundle, a test file).
    PayloadResult Open(const QString& programFile, QObject* receiver);

    bool IsArchiveMode() const { return m_mode == Mode::Archive; }
    // Folder of the program file with a trailing "/"; empty before Open.
    const QString& GetProgramFolder() const { return m_programFolder; }

    // Stores `path` (a trailing "/" is added) as the folder that extractions write into and
    // creates it. An empty path clears the target.
    void SetTargetFolder(const QString& path);
    const QString& GetTargetFolder() const { return m_targetFolder; }

    // Appends the bytes of folder + name to `out`: Ok, NotFound, WriteFailed or Failed.
    // In loose-file mode the file is also copied below the target folder when one is set and
    // it is not the program folder (a failed copy gives WriteFailed).
    PayloadResult ReadFile(const QString& name, const QString& folder, ByteVector& out);

    // Archive mode only: `out` receives the bytes of the first item whose name ends with
    // `name`. Ok, NotFound or Failed; Ok without touching `out` in loose-file mode.
    PayloadResult ReadItem(const QString& name, ByteVector& out);

    // True when the file can be opened for reading.
    static bool FileExists(const QString& path);

    // Writes payload file folder + name to target folder + folder + name, creating the
    // folders: Ok, NotFound, TargetExists, WriteFailed, PathNotFound, NoTargetFolder or Failed.
    // A failed write leaves no partial file.
    PayloadResult ExtractFile(const QString& name, const QString& folder, bool overwrite);

    // Hands one extraction to the worker: Failed for an empty name, NoTargetFolder without a
    // target, TargetExists when the file is there and `overwrite` is false, else Ok. One request
    // slot: queue the next only after the previous one was reported.
    PayloadResult QueueExtract(const QString& name, const QString& folder, bool overwrite);

    // Writes every archive item below the target folder: Ok, WriteFailed, PathNotFound,
    // NothingToUnpack (loose-file mode), NoTargetFolder or Failed (damaged archive, an item
    // name that is absolute or contains ".."). Stops at the first failing item.
    PayloadResult UnpackAll();

    // Creates a folder and its missing parents; true when the folder exists afterwards.
    static bool CreateDirectoryTree(const QString& path);

private:
    enum class Mode { Closed, Loose, Archive, Broken };

    struct Request {
        QString name;
        QString folder;
        bool overwrite = false;
    };

    PayloadResult extractFromArchive(const QString& relative, const QString& targetFile);
    PayloadResult copyLooseFile(const QString& relative, const QString& targetFile,
                                bool overwrite) const;
    void startWorker();
    void stopWorker();
    void workerLoop();

    Mode m_mode = Mode::Closed;
    bool m_targetIsProgramFolder = false;
    QString m_targetFolder;
    QString m_programFolder;
    std::unique_ptr<payload::PayloadArchive> m_archive;
    std::mutex m_archiveLock;

    QObject* m_receiver = nullptr;
    std::thread m_worker;
    std::mutex m_workerLock;
    std::condition_variable m_workerWake;
    bool m_requestPending = false;
    bool m_quit = false;
    Request m_request;
};
