// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Signing files with the signature block (SignatureBlock.h) and checking them against one
// trusted public key. Keys are PEM texts of ECDSA P-256 keys: the private key in PKCS #8, the
// public key as SubjectPublicKeyInfo. A file passes only when its block verifies with the very
// key given; a file signed by any other key, however valid, does not.
// Every function stands alone and may run on any thread.
namespace trust {

enum class TrustResult : int {
    Trusted = 0,
    NoSignature = 1,  // no signature block at the end of the file
    BadSignature = 2, // a block, but it does not verify with the key (other signer, changed bytes)
    BadKey = 3,       // the key text is not a P-256 key of the kind needed
    ReadFailed = 4,   // the file could not be opened or read, or is not a regular file
    WriteFailed = 5,
    SignFailed = 6,
};

struct KeyPair {
    QByteArray privatePem;
    QByteArray publicPem;
};

// A fresh key pair; none when the library fails.
std::optional<KeyPair> GenerateKeyPair();
// The public key of a private key; empty when `privatePem` is not a P-256 private key.
QByteArray PublicKeyOf(const QByteArray& privatePem);

// Writes `input` followed by its signature block to `output` (a temporary file beside it,
// renamed at the end; an existing `output` is replaced only on success).
TrustResult SignFile(const QString& input, const QString& output, const QByteArray& privatePem);

// Verifies the file that `fd` refers to (read with pread; the file offset is left alone).
TrustResult VerifyFile(int fd, const QByteArray& publicPem);
// The same for a path; a symbolic link or anything but a regular file is refused (ReadFailed).
TrustResult VerifyFile(const QString& path, const QByteArray& publicPem);

} // namespace trust
