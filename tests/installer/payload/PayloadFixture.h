// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

// Helpers that build payloads the way the build does (7zz) or the way an attacker might
// (libarchive's writer takes any item name), and program files that carry them.
namespace payloadtest {

void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// Runs 7zz with `arguments` in `folder`; fails the test when it does not succeed.
void run7zz(const QStringList& arguments, const QString& folder);

// A 7z archive of the contents of `folder`, made by 7zz with `options` (e.g. -m0=LZMA -ms=on).
QByteArray archiveFolder(const QString& folder, const QStringList& options);

// A 7z archive with exactly these items (name, content), names taken as given.
QByteArray archiveItems(const std::vector<std::pair<QString, QByteArray>>& items);

// Program image bytes that contain the marker and signature constants (as the real program
// may), with no intact archive after them.
QByteArray programImage();

// programImage() + marker + archive, written to `path`.
void writeProgram(const QString& path, const QByteArray& archive);

// The tree below `folder`: relative path to content ("<dir>" for folders, a "+x" suffix on
// the key for owner-executable files). Leftover temporary files show up as their own keys.
std::map<QString, QByteArray> snapshot(const QString& folder);

// Deterministic bytes: `size` bytes of a fixed pseudo-random sequence.
QByteArray noise(int size, unsigned seed);

} // namespace payloadtest
