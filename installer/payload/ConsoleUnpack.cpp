// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/payload/ConsoleUnpack.h"

#include "installer/payload/PayloadReader.h"

#include <istream>
#include <ostream>

namespace {

// Runs a whole unpack from a console: it sets the target, unpacks, and turns the result code into
// a message. A code without a text here, Ok among them, yields null, and the caller then prints
// nothing more and does not wait.
const char* failureText(PayloadResult result)
{
    switch (result) {
    case PayloadResult::WriteFailed:
        return "Unpacking failed. Writing file failed. Press any key to continue...";
    case PayloadResult::PathNotFound:
        return "Unpacking failed. Path not found. Press any key to continue...";
    case PayloadResult::NothingToUnpack:
        return "Unpacking failed. Nothing to unpack. Press any key to continue...";
    case PayloadResult::Failed:
        return "Unpacking failed. Unknown error. Press any key to continue...";
    default:
        return nullptr;
    }
}

} // namespace

PayloadResult UnpackToConsole(CPayloadReader& reader, const QString& folder, std::ostream& out,
                              std::istream& in)
{
    // Must come before UnpackAll, which refuses to run without a target folder.
    reader.SetTargetFolder(folder);
    out << "Unpacking started. Please wait.\n" << std::flush;
    const PayloadResult result = reader.UnpackAll();
    if (const char* text = failureText(result)) {
        // Flushed so that the prompt is visible before get() blocks.
        out << text << std::flush;
        in.get();
    }
    return result;
}
