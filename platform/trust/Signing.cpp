// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/trust/Signing.h"

#include "platform/trust/SignatureBlock.h"

#include <QFile>
#include <QSaveFile>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace trust {
namespace {

// Signs a file by hashing it in chunks and then writing a copy followed by the signature and its
// trailer; verifies one by finding that trailer and hashing the bytes in front of the signature.
// Both ways turn a PEM text into a key that must be P-256, and both feed their OpenSSL context
// through digestPrefix, which reads with pread. Owning pointers hold the OpenSSL objects, so the
// early returns release them. Nothing is kept between calls.
struct KeyFree { void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); } };
struct BioFree { void operator()(BIO* bio) const { BIO_free(bio); } };
struct DigestFree { void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); } };
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using BioPtr = std::unique_ptr<BIO, BioFree>;
using DigestPtr = std::unique_ptr<EVP_MD_CTX, DigestFree>;

// Closes its descriptor at the end of the scope. Copying is deleted because two owners would close
// the same number twice. A negative number, as a failed open gives, may be held and is not closed.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() { if (m_fd >= 0) ::close(m_fd); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

constexpr std::size_t kChunkSize = 64 * 1024;

// Only P-256: a key of another kind or size in the setting is a mistake, not something to use.
bool isP256(EVP_PKEY* key)
{
    if (!key || !EVP_PKEY_is_a(key, "EC"))
        return false;
    std::array<char, 64> group{};
    std::size_t length = 0;
    if (EVP_PKEY_get_group_name(key, group.data(), group.size(), &length) != 1)
        return false;
    // OpenSSL's own name and the NIST name mean the same curve, so either spelling is accepted.
    return std::strcmp(group.data(), "prime256v1") == 0 || std::strcmp(group.data(), "P-256") == 0;
}

KeyPtr readPublicKey(const QByteArray& pem)
{
    // The BIO reads the caller's bytes in place instead of copying them, so pem has to outlive it.
    BioPtr bio(BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size())));
    KeyPtr key(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    return isP256(key.get()) ? std::move(key) : nullptr;
}

KeyPtr readPrivateKey(const QByteArray& pem)
{
    BioPtr bio(BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size())));
    KeyPtr key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    // isP256 takes null as well, so a text that does not parse and a key of another kind both come
    // out as null.
    return isP256(key.get()) ? std::move(key) : nullptr;
}

QByteArray bioText(BIO* bio)
{
    char* data = nullptr;
    // The pointer leads into memory that the BIO owns, so the text is copied before the caller's
    // BIO goes away.
    const long size = BIO_get_mem_data(bio, &data);
    return size > 0 ? QByteArray(data, size) : QByteArray();
}

QByteArray publicPemOf(EVP_PKEY* key)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PUBKEY(bio.get(), key) != 1)
        return {};
    return bioText(bio.get());
}

// pread may deliver less than asked, so this loops and moves the pointer and offset on by what
// came. An interrupted call is repeated; reaching the end of the file too early is a failure, so
// true means the buffer was filled.
bool readFully(int fd, std::uint8_t* data, std::size_t size, std::uint64_t offset)
{
    while (size > 0) {
        const ssize_t got = ::pread(fd, data, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        size -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

// Feeds `size` bytes of the file from offset 0 into the verify or sign context.
template <typename Update>
bool digestPrefix(int fd, std::uint64_t size, Update update)
{
    std::vector<std::uint8_t> chunk(kChunkSize);
    // A prefix of 150000 bytes goes in as 65536, 65536 and 18928. Size 0 feeds nothing and still
    // succeeds, which leaves the hash of empty data.
    for (std::uint64_t offset = 0; offset < size;) {
        const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(kChunkSize, size - offset));
        if (!readFully(fd, chunk.data(), part, offset) || !update(chunk.data(), part))
            return false;
        offset += part;
    }
    return true;
}

} // namespace

std::optional<KeyPair> GenerateKeyPair()
{
    KeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    if (!key)
        return std::nullopt;
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return std::nullopt;
    KeyPair pair{bioText(bio.get()), publicPemOf(key.get())};
    // bioText and publicPemOf report failure as an empty text, so both halves are checked before
    // the pair is handed out.
    if (pair.privatePem.isEmpty() || pair.publicPem.isEmpty())
        return std::nullopt;
    return pair;
}

QByteArray PublicKeyOf(const QByteArray& privatePem)
{
    const KeyPtr key = readPrivateKey(privatePem);
    return key ? publicPemOf(key.get()) : QByteArray();
}

TrustResult SignFile(const QString& input, const QString& output, const QByteArray& privatePem)
{
    const KeyPtr key = readPrivateKey(privatePem);
    if (!key)
        return TrustResult::BadKey;
    QFile source(input);
    if (!source.open(QIODevice::ReadOnly))
        return TrustResult::ReadFailed;
    const int fd = source.handle();
    const std::uint64_t size = static_cast<std::uint64_t>(source.size());

    DigestPtr context(EVP_MD_CTX_new());
    if (!context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
        return TrustResult::SignFailed;
    const bool digested = digestPrefix(fd, size, [&](const std::uint8_t* data, std::size_t part) {
        return EVP_DigestSignUpdate(context.get(), data, part) == 1;
    });
    if (!digested)
        return TrustResult::ReadFailed;
    std::size_t signatureSize = 0;
    // With a null buffer this call just asks for the largest size the signature can take; the
    // second call writes it.
    if (EVP_DigestSignFinal(context.get(), nullptr, &signatureSize) != 1 || signatureSize > kMaxSignatureSize)
        return TrustResult::SignFailed;
    std::vector<std::uint8_t> signature(signatureSize);
    if (EVP_DigestSignFinal(context.get(), signature.data(), &signatureSize) != 1)
        return TrustResult::SignFailed;
    // The second call sets the true length, which for DER can be below the maximum, say 70 bytes
    // out of 72. The cut must come before the trailer is made, or the trailer would count unused
    // bytes.
    signature.resize(signatureSize);

    // The returns below that come before commit drop the temporary file, so a failed write needs
    // no cleanup of its own.
    QSaveFile target(output);
    if (!target.open(QIODevice::WriteOnly))
        return TrustResult::WriteFailed;
    source.seek(0);
    QByteArray chunk;
    while (!(chunk = source.read(kChunkSize)).isEmpty()) {
        if (target.write(chunk) != chunk.size())
            return TrustResult::WriteFailed;
    }
    const auto trailer = MakeSignatureTrailer(static_cast<std::uint32_t>(signature.size()));
    const bool written = target.write(reinterpret_cast<const char*>(signature.data()), static_cast<qint64>(signature.size()))
            == static_cast<qint64>(signature.size())
        && target.write(reinterpret_cast<const char*>(trailer.data()), trailer.size()) == static_cast<qint64>(trailer.size());
    // commit also fails for write errors that buffering had hidden until now, so its result counts
    // as much as that of the writes.
    if (!written || !target.commit())
        return TrustResult::WriteFailed;
    // This waits for the commit because until then the output path does not lead to the new file.
    QFile::setPermissions(output, source.permissions());
    // Trusted doubles as the success value of signing.
    return TrustResult::Trusted;
}

TrustResult VerifyFile(int fd, const QByteArray& publicPem)
{
    const KeyPtr key = readPublicKey(publicPem);
    if (!key)
        return TrustResult::BadKey;
    struct stat status {};
    // The trailer is found from the size and read by offset, which a pipe or a directory cannot
    // offer.
    if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return TrustResult::ReadFailed;
    const std::uint64_t fileSize = static_cast<std::uint64_t>(status.st_size);
    if (fileSize < kTrailerSize)
        return TrustResult::NoSignature;

    std::array<std::uint8_t, kTrailerSize> trailer{};
    if (!readFully(fd, trailer.data(), trailer.size(), fileSize - kTrailerSize))
        return TrustResult::ReadFailed;
    const std::optional<SignatureBlock> block = ReadSignatureTrailer(trailer, fileSize);
    if (!block)
        return TrustResult::NoSignature;
    // ReadSignatureTrailer has capped the length at kMaxSignatureSize, so a length read from the
    // file cannot ask for more than 256 bytes here.
    std::vector<std::uint8_t> signature(static_cast<std::size_t>(block->signatureSize));
    if (!readFully(fd, signature.data(), signature.size(), block->signedSize))
        return TrustResult::ReadFailed;

    DigestPtr context(EVP_MD_CTX_new());
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
        return TrustResult::BadKey;
    const bool digested = digestPrefix(fd, block->signedSize, [&](const std::uint8_t* data, std::size_t part) {
        return EVP_DigestVerifyUpdate(context.get(), data, part) == 1;
    });
    if (!digested)
        return TrustResult::ReadFailed;
    // A mismatch gives 0 and a malformed signature may give a negative value, so the test is for
    // exactly 1.
    return EVP_DigestVerifyFinal(context.get(), signature.data(), signature.size()) == 1 ? TrustResult::Trusted
                                                                                          : TrustResult::BadSignature;
}

TrustResult VerifyFile(const QString& path, const QByteArray& publicPem)
{
    // O_NOFOLLOW makes the open fail on a symbolic link. O_NONBLOCK keeps the open from waiting
    // for a writer when the path is a FIFO, which the regular-file check then refuses.
    const FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        return TrustResult::ReadFailed;
    return VerifyFile(fd.get(), publicPem);
}

} // namespace trust
