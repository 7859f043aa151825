// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Results of reading and writing a SMIL file. The values are shown to users through the message
// document's error messages, so they must not change.
enum class SmilFileResult : int {
    Ok = 0,
    MissingArgument = 1,    // Load: no path or an empty one, or no layout; Save: no layout
    MissingSavePath = 2,    // Save: no path or an empty one
    FileError = 7,          // Load: the file cannot be opened; Save: the file could not be written
    NotParsed = 8,          // Load: the file is not well-formed XML or is nested too deeply
    NoContent = 9,          // Load: the document element is empty or the body holds no element
    NoDocumentElement = 10, // Load: the document has no document element
    DocumentNotCreated = 11 // the XML document could not be created
};
