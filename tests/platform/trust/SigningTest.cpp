// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/trust/SignatureBlock.h"
#include "platform/trust/Signing.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using trust::TrustResult;

namespace {

// Tests signing and verifying of whole files, where a signed file is the original bytes, then the
// signature, then a trailer that gives the signature's length. The fixture makes two key pairs and
// signs a known file in a temporary folder, and its tests verify, take apart or damage that signed
// copy. One of them lets the openssl program check the signature as a second opinion. The last
// test works on trailers alone, without files or keys.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncates the file first, so a short case does not keep the tail of a longer one written earlier
// to the same path.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Makes a trailer that claims any length, whether or not such a signature precedes it, so that the
// tests can build files whose trailer lies.
QByteArray trailer(std::uint32_t length)
{
    const auto bytes = trust::MakeSignatureTrailer(length);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Each test gets its own folder, keys and signed file, so damage done by one test cannot reach
// another. m_ours signs the file; m_theirs is an equally valid pair that did not.
class Signing : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const auto ours = trust::GenerateKeyPair();
        const auto theirs = trust::GenerateKeyPair();
        ASSERT_TRUE(ours && theirs);
        m_ours = *ours;
        m_theirs = *theirs;
        // Not a multiple of the read chunk, so the last part of the digest is a short one.
        m_content.resize(200 * 1024 + 17);
        // The pattern repeats every 251 bytes, a prime, so neighbouring chunks of a power-of-two
        // size differ and a chunk that is skipped or read twice changes the digest.
        for (qsizetype i = 0; i < m_content.size(); ++i)
            m_content[i] = static_cast<char>(i * 31 % 251);
        ASSERT_TRUE(writeAll(path("plain"), m_content));
        ASSERT_EQ(trust::SignFile(path("plain"), path("signed"), m_ours.privatePem), TrustResult::Trusted);
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    trust::KeyPair m_ours;
    trust::KeyPair m_theirs;
    QByteArray m_content;
};

TEST_F(Signing, SignedFileKeepsItsBytesAndVerifiesWithItsKeyOnly)
{
    const QByteArray signedFile = readAll(path("signed"));
    ASSERT_GT(signedFile.size(), m_content.size());
    EXPECT_EQ(signedFile.left(m_content.size()), m_content) << "signing changed the signed bytes";
    EXPECT_EQ(trust::VerifyFile(path("signed"), m_ours.publicPem), TrustResult::Trusted);
    EXPECT_EQ(trust::VerifyFile(path("signed"), m_theirs.publicPem), TrustResult::BadSignature)
        << "a valid signature by another key must not pass";
    EXPECT_EQ(trust::VerifyFile(path("plain"), m_ours.publicPem), TrustResult::NoSignature);
}

TEST_F(Signing, OpensslVerifiesTheBlockIndependently)
{
    const QByteArray signedFile = readAll(path("signed"));
    // Takes the end of a file and the size of the whole file; here the end is simply the entire
    // file. The signed part is the first signedSize bytes and the signature follows it directly,
    // so the trailer belongs to neither piece written below.
    const auto block = trust::ReadSignatureTrailer(
        std::span(reinterpret_cast<const std::uint8_t*>(signedFile.constData()), signedFile.size()), signedFile.size());
    ASSERT_TRUE(block);
    ASSERT_TRUE(writeAll(path("part"), signedFile.left(static_cast<qsizetype>(block->signedSize))));
    ASSERT_TRUE(writeAll(path("sig"), signedFile.mid(static_cast<qsizetype>(block->signedSize),
                                                     static_cast<qsizetype>(block->signatureSize))));
    ASSERT_TRUE(writeAll(path("key.pem"), m_ours.publicPem));
    QProcess openssl;
    openssl.start(QStringLiteral(ZINTRO_OPENSSL), {QStringLiteral("dgst"), QStringLiteral("-sha256"), QStringLiteral("-verify"),
                                                   path("key.pem"), QStringLiteral("-signature"), path("sig"), path("part")});
    ASSERT_TRUE(openssl.waitForFinished(30000));
    // openssl dgst -verify exits with 0 only when the signature matches.
    EXPECT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardOutput().constData() << openssl.readAllStandardError().constData();
}

TEST_F(Signing, ChangedOrDamagedFilesAreRefused)
{
    const QByteArray good = readAll(path("signed"));
    // Counts back from the trailer to land inside the signature. A P-256 signature in DER form is
    // usually 70 to 72 bytes long, so with 70 bytes this is the one at index 6.
    const qsizetype signatureAt = good.size() - static_cast<qsizetype>(trust::kTrailerSize) - 64;
    // NoSignature is expected where the file does not end in a usable trailer, BadSignature where
    // the trailer holds but the signature does not match. "ab" with trailer(100) claims 100 bytes
    // where only 2 precede it. The 300 bytes claimed in the case above the limit are really there,
    // so only the limit can refuse them. Dropping the first byte leaves signature and trailer
    // whole but changes the signed part.
    const struct {
        const char* name;
        std::function<QByteArray(QByteArray)> damage;
        TrustResult expected;
    } cases[] = {
        {"a byte of the program changed", [](QByteArray b) -> QByteArray { b[10] = static_cast<char>(b[10] ^ 1); return b; },
         TrustResult::BadSignature},
        {"a byte of the signature changed", [&](QByteArray b) -> QByteArray { b[signatureAt] = static_cast<char>(b[signatureAt] ^ 0x40); return b; },
         TrustResult::BadSignature},
        {"a byte appended", [](QByteArray b) -> QByteArray { return b + 'x'; }, TrustResult::NoSignature},
        {"cut short by one byte", [](QByteArray b) -> QByteArray { return b.left(b.size() - 1); }, TrustResult::NoSignature},
        {"signed part shortened", [](QByteArray b) -> QByteArray { return b.mid(1); }, TrustResult::BadSignature},
        {"length 0", [&](QByteArray) -> QByteArray { return m_content + trailer(0); }, TrustResult::NoSignature},
        {"length above the limit", [&](QByteArray) -> QByteArray { return m_content + QByteArray(300, 'x') + trailer(300); },
         TrustResult::NoSignature},
        {"length beyond the file", [](QByteArray) -> QByteArray { return QByteArray("ab") + trailer(100); }, TrustResult::NoSignature},
        {"only a trailer", [](QByteArray) -> QByteArray { return trailer(1); }, TrustResult::NoSignature},
        {"empty file", [](QByteArray) -> QByteArray { return QByteArray(); }, TrustResult::NoSignature},
        {"signature of garbage", [&](QByteArray) -> QByteArray { return m_content + QByteArray(70, '\x30') + trailer(70); },
         TrustResult::BadSignature},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The damage function takes its argument by value, so each case starts from the undamaged
        // file.
        ASSERT_TRUE(writeAll(path("damaged"), c.damage(good)));
        EXPECT_EQ(trust::VerifyFile(path("damaged"), m_ours.publicPem), c.expected);
    }
}

TEST_F(Signing, OnlyRegularFilesAndP256KeysAreTaken)
{
    // The link leads to a file that verifies, so the refusal can only be due to the link itself.
    ASSERT_TRUE(QFile::link(path("signed"), path("link")));
    EXPECT_EQ(trust::VerifyFile(path("link"), m_ours.publicPem), TrustResult::ReadFailed) << "a link was followed";
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
    EXPECT_EQ(trust::VerifyFile(path("folder"), m_ours.publicPem), TrustResult::ReadFailed);
    EXPECT_EQ(trust::VerifyFile(path("missing"), m_ours.publicPem), TrustResult::ReadFailed);

    // The file is the good one here, so the result depends on the key alone.
    EXPECT_EQ(trust::VerifyFile(path("signed"), QByteArray()), TrustResult::BadKey);
    EXPECT_EQ(trust::VerifyFile(path("signed"), m_ours.privatePem), TrustResult::BadKey)
        << "a private key is no public key setting";
    QProcess openssl;
    // Without an output option genpkey prints the private key as PEM on standard output. The key
    // is valid but of another type, so it must be refused for its type and not as unreadable text.
    openssl.start(QStringLiteral(ZINTRO_OPENSSL), {QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("ED25519")});
    ASSERT_TRUE(openssl.waitForFinished(30000));
    const QByteArray ed25519 = openssl.readAllStandardOutput();
    EXPECT_TRUE(trust::PublicKeyOf(ed25519).isEmpty());
    EXPECT_EQ(trust::SignFile(path("plain"), path("other"), ed25519), TrustResult::BadKey);
    EXPECT_FALSE(QFile::exists(path("other"))) << "a failed signing left an output";
    EXPECT_EQ(trust::PublicKeyOf(m_ours.privatePem), m_ours.publicPem);
}

TEST(SignatureTrailer, LengthsAtTheLimits)
{
    const std::uint64_t fileSize = 1000;
    for (const std::uint32_t length : {1u, trust::kMaxSignatureSize}) {
        const auto bytes = trust::MakeSignatureTrailer(length);
        // Only the trailer's own bytes are passed; the file size is a separate number, so no file
        // of 1000 bytes has to exist.
        const auto block = trust::ReadSignatureTrailer(bytes, fileSize);
        ASSERT_TRUE(block) << length;
        EXPECT_EQ(block->signatureSize, length);
        EXPECT_EQ(block->signedSize, fileSize - trust::kTrailerSize - length);
    }
    const auto exact = trust::MakeSignatureTrailer(10);
    // Trailer and signature fill the file exactly, which leaves a signed part of 0 bytes and is
    // still accepted. With one byte less the 10 claimed bytes no longer fit.
    ASSERT_TRUE(trust::ReadSignatureTrailer(exact, trust::kTrailerSize + 10));
    EXPECT_EQ(trust::ReadSignatureTrailer(exact, trust::kTrailerSize + 10)->signedSize, 0u);
    EXPECT_FALSE(trust::ReadSignatureTrailer(exact, trust::kTrailerSize + 9));
}

} // namespace
