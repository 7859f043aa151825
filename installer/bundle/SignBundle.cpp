// SPDX-License-Identifier: GPL-3.0-or-later
// Build tool: the update signing key and the signature block of the installer bundle.
//   installer_sign_tool generate-key <private key> <public key>
//   installer_sign_tool public-key <private key> <public key>
//   installer_sign_tool sign <private key> <input> <output>
// Keys are PEM files (platform/trust/Signing.h); a private key is written readable by its
// owner only.
#include "platform/trust/Signing.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Three commands share these helpers: key files are read whole, passed as PEM bytes to the trust
// functions, and written through a ".part" file that is renamed once complete. A failed write
// removes the partial file and leaves an existing target as it was. The signed bundle itself is
// written by trust::SignFile, not by the helper here.
bool writeFile(const char* path, const QByteArray& bytes, mode_t mode)
{
    const QByteArray partial = QByteArray(path) + ".part";
    const int fd = ::open(partial.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0)
        return false;
    // The mode given to open is cut by the umask and ignored for an existing file, so fchmod sets
    // it exactly, before the first byte of a private key lands. A short write counts as failure.
    const bool written = ::fchmod(fd, mode) == 0 && ::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())) == bytes.size();
    const bool closed = ::close(fd) == 0;
    if (written && closed && std::rename(partial.constData(), path) == 0)
        return true;
    ::unlink(partial.constData());
    return false;
}

// An unreadable file gives an empty array, which callers cannot tell from an empty file.
QByteArray readFile(const char* path)
{
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int fail(const char* what)
{
    std::cerr << "installer_sign_tool: " << what << '\n';
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "generate-key" && argc == 4) {
        const auto pair = trust::GenerateKeyPair();
        if (!pair)
            return fail("cannot make a key pair");
        // The private key goes first; if that fails, the public key is not written.
        if (!writeFile(argv[2], pair->privatePem, 0600) || !writeFile(argv[3], pair->publicPem, 0644))
            return fail("cannot write the keys");
        return 0;
    }
    if (command == "public-key" && argc == 4) {
        const QByteArray publicPem = trust::PublicKeyOf(readFile(argv[2]));
        if (publicPem.isEmpty())
            return fail("the private key is not an ECDSA P-256 key in PEM");
        return writeFile(argv[3], publicPem, 0644) ? 0 : fail("cannot write the public key");
    }
    if (command == "sign" && argc == 5) {
        const trust::TrustResult result = trust::SignFile(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]),
                                                          readFile(argv[2]));
        // Trusted is SignFile's success value; every other result fails the command.
        return result == trust::TrustResult::Trusted ? 0 : fail("signing failed");
    }
    std::cerr << "usage: installer_sign_tool generate-key <private key> <public key>\n"
                 "       installer_sign_tool public-key <private key> <public key>\n"
                 "       installer_sign_tool sign <private key> <input> <output>\n";
    return 2;
}
