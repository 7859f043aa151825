// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The installer's command-line options: a slash and the name, optionally "=" and a
// double-quoted list of values separated by ";" (/SILENT="SWLP", /EXCLUDE="a.msi;b.msi").
namespace commandline {

// At most this many values per option; an eleventh stops the parsing of the whole line.
inline constexpr int kMaxValues = 10;

// Result of TokenizeOption besides a value count.
inline constexpr int kNoMoreOptions = -1; // no "/" left, or an unquoted value list
inline constexpr int kTooManyValues = -2;

// Splits one joined command line into options. Works on its own copy of the text.
class CommandLineTokenizer {
public:
    explicit CommandLineTokenizer(QString commandLine);

    // The number of values (0 or more) of the next option, or a negative value when no option
    // follows or the rest of the line cannot be parsed. Empty values are dropped.
    int TokenizeOption(QString& name, QStringList& values);

private:
    QString m_text;
    qsizetype m_position = 0;
};

// One program argument as a shell passes it ("/NAME" or "/NAME=a;b", quotes removed; a pair
// of quotes around the list is dropped too). The same results as TokenizeOption; an argument
// that does not start with "/" is no option and gives kNotAnOption.
inline constexpr int kNotAnOption = -3;
int SplitArgument(const QString& argument, QString& name, QStringList& values);

// TARGET and UNPACK folders: false only for a name the file system cannot take (a NUL, an
// over-long component or path). A folder that does not exist passes.
bool ValidateTarget(const QString& path);
// Every character one of "1SGWLRPFCE" (case-sensitive); empty passes.
bool ValidateSilent(const QString& letters);
// Every character one of "DIULS" (case-sensitive); empty passes.
bool ValidateMsiDisable(const QString& letters);

} // namespace commandline
