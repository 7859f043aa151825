// SPDX-License-Identifier: GPL-3.0-or-later
// The signature block at the end of a signed file (a downloaded update, a bundle), and the
// check of the whole damaged file against a key. The seed "signed.bin" was signed with the
// private half of kPublicKey, so mutations of it reach the signature check itself.
#include "fuzz/FuzzSupport.h"
#include "platform/trust/SignatureBlock.h"
#include "platform/trust/Signing.h"

#include <optional>
#include <span>

namespace {

const QByteArray kPublicKey = QByteArrayLiteral(
    "-----BEGIN PUBLIC KEY-----\n"
    "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEWLpFnJTuc9mRehwjdhblxNN5LRhF\n"
    "opak7l/wrC1MUC8wIx2ED3WTsiCM+epTe7xO3LfqOVDQd/m6lMCaJsjwSQ==\n"
    "-----END PUBLIC KEY-----\n");

constexpr std::size_t kClaimedSizeBytes = 8;

void requireWithinFile(const std::optional<trust::SignatureBlock>& block, std::uint64_t fileSize)
{
    if (!block)
        return;
    fuzzsupport::require(block->signatureSize >= 1 && block->signatureSize <= trust::kMaxSignatureSize,
                         "a signature length outside its limits was accepted");
    fuzzsupport::require(block->signedSize <= fileSize
                             && fileSize - block->signedSize == block->signatureSize + trust::kTrailerSize,
                         "the signature block does not end the file");
}

std::uint64_t claimedSize(std::span<const std::uint8_t> bytes)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < kClaimedSizeBytes; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> file(data, size);
    const auto block = trust::ReadSignatureTrailer(file, size);
    requireWithinFile(block, size);
    if (size >= trust::kTrailerSize) {
        // The verifier reads only the last bytes: they alone must decide.
        const auto fromTail = trust::ReadSignatureTrailer(file.last(trust::kTrailerSize), size);
        fuzzsupport::require(fromTail.has_value() == block.has_value()
                                 && (!block || fromTail->signedSize == block->signedSize),
                             "the tail alone gives another block");
    }
    if (size >= kClaimedSizeBytes) {
        // A file size that need not match the bytes, as a caller with a short tail passes it.
        const std::uint64_t claimed = claimedSize(file);
        const auto tail = file.subspan(kClaimedSizeBytes);
        const auto claimedBlock = trust::ReadSignatureTrailer(tail, claimed);
        requireWithinFile(claimedBlock, claimed);
        fuzzsupport::require(!claimedBlock || claimed >= tail.size(), "a tail longer than its file was accepted");
    }

    const QString path = fuzzsupport::writeScratchFile(QStringLiteral("signed"), fuzzsupport::bytesOf(data, size));
    const trust::TrustResult result = trust::VerifyFile(path, kPublicKey);
    fuzzsupport::require(result != trust::TrustResult::BadKey && result != trust::TrustResult::ReadFailed,
                         "a readable file was refused as unreadable or the key as bad");
    fuzzsupport::require((result == trust::TrustResult::NoSignature) == !block,
                         "the verifier and the trailer reader disagree about the block");
    return 0;
}
