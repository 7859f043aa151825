// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

struct evp_md_ctx_st;

namespace msi::internal {

// An incremental SHA-256 through libcrypto, whose hardware-assisted digest is an order of
// magnitude faster than QCryptographicHash's: every installed byte passes through it.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void addData(QByteArrayView data);
    // Lower-case hex of the digest of everything added; empty when libcrypto failed.
    QByteArray hexResult();

    static QByteArray hexDigest(QByteArrayView data);

private:
    struct ContextFree {
        void operator()(evp_md_ctx_st* context) const;
    };
    std::unique_ptr<evp_md_ctx_st, ContextFree> m_context;
    bool m_ok = false;
};

} // namespace msi::internal
