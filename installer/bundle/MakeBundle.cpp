// SPDX-License-Identifier: GPL-3.0-or-later
// Build tool: writes the unsigned installer bundle, the program followed by the payload marker and
// the 7z archive (installer_sign_tool then appends the signature block).
//   installer_bundle_tool <output> <program> <archive>
#include "installer/payload/PayloadLayout.h"

#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

// Joins program, marker and archive into a ".part" file beside the output, then marks it
// executable and renames it to the final name. The order of the three pieces is the bundle's
// format. Exit code 2 means wrong usage, 1 a failed step.
bool append(std::ofstream& out, const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "installer_bundle_tool: cannot read " << path << '\n';
        return false;
    }
    // Inserting an empty file sets failbit on `out`, so an empty program or archive fails just as
    // a write error does.
    out << in.rdbuf();
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: installer_bundle_tool <output> <program> <archive>\n";
        return 2;
    }
    const std::filesystem::path output = argv[1];
    const std::filesystem::path partial = output.string() + ".part";
    {
        // The inner block destroys the stream, which closes the file before its permissions change
        // and it is renamed.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out || !append(out, argv[2]))
            return 1;
        out.write(reinterpret_cast<const char*>(payload::kPayloadMarker.data()), payload::kPayloadMarker.size());
        if (!append(out, argv[3]))
            return 1;
    }
    std::error_code error;
    std::filesystem::permissions(partial, std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec
                                     | std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add, error);
    // Both names share a folder, so this is a plain rename that replaces an earlier output.
    std::filesystem::rename(partial, output, error);
    if (error) {
        std::cerr << "installer_bundle_tool: " << error.message() << '\n';
        return 1;
    }
    return 0;
}
