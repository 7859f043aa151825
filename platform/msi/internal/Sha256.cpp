// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/msi/internal/Sha256.h"

#include <openssl/evp.h>

namespace msi::internal {

// Computes SHA-256 through libcrypto's EVP calls, with one flag carrying any failure from
// construction through each addData() to hexResult().
void Sha256::ContextFree::operator()(evp_md_ctx_st* context) const
{
    EVP_MD_CTX_free(context);
}

Sha256::Sha256()
    : m_context(EVP_MD_CTX_new())
{
    m_ok = m_context && EVP_DigestInit_ex(m_context.get(), EVP_sha256(), nullptr) == 1;
}

Sha256::~Sha256() = default;

void Sha256::addData(QByteArrayView data)
{
    // Once a step has failed, later data is skipped, so a partial digest can't come out.
    m_ok = m_ok && EVP_DigestUpdate(m_context.get(), data.data(), size_t(data.size())) == 1;
}

QByteArray Sha256::hexResult()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!m_ok || EVP_DigestFinal_ex(m_context.get(), digest, &length) != 1)
        return {};
    // A finalised context takes no more data, so a second call returns empty.
    m_ok = false;
    return QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex();
}

QByteArray Sha256::hexDigest(QByteArrayView data)
{
    Sha256 hash;
    hash.addData(data);
    return hash.hexResult();
}

} // namespace msi::internal
