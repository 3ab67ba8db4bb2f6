#include "core/net/pinned_certificate.hpp"

#include <algorithm>
#include <climits>
#include <mutex>
#include <vector>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/err.h>
#include <openssl/pem.h>

namespace kx::net {

namespace {
void free_infos(STACK_OF(X509_INFO) * infos) { sk_X509_INFO_pop_free(infos, X509_INFO_free); }

using BioPtr = util::Owned<BIO, BIO_free>;
using InfoStack = util::Owned<STACK_OF(X509_INFO), free_infos>;

// Every certificate of the text in one store, as libcurl loads a CA text:
// null when OpenSSL cannot read the whole text as certificates.
X509StorePtr store_of(std::string_view pem) {
    BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    InfoStack infos(bio ? PEM_X509_INFO_read_bio(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    X509StorePtr store(X509_STORE_new());
    bool loaded = infos && store && X509_STORE_set_flags(store.get(), X509_V_FLAG_PARTIAL_CHAIN) == 1;
    int certificates = 0;
    for (int i = 0; loaded && i < sk_X509_INFO_num(infos.get()); ++i) {
        const X509_INFO* info = sk_X509_INFO_value(infos.get(), i);
        if (info->x509 == nullptr) continue;
        loaded = X509_STORE_add_cert(store.get(), info->x509) == 1;
        ++certificates;
    }
    ERR_clear_error();
    return loaded && certificates > 0 ? store : X509StorePtr();
}

// The stores of the last few pins, the most recent first.
constexpr std::size_t kMaxKeptStores = 4;
struct KeptStore {
    std::string pem;
    X509StorePtr store;
};
struct KeptStores {
    std::mutex mutex;
    std::vector<KeptStore> stores;
};
// Never destroyed: a store freed at exit after OpenSSL's own clean-up would
// reach into what that clean-up freed.
KeptStores& kept_stores() {
    static auto* kept = new KeptStores;
    return *kept;
}

}  // namespace

Result<X509Ptr> parse_pinned_certificate(std::string_view pem) {
    if (pem.size() > INT_MAX) return fail(kUnusablePinText);
    BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) return fail(kUnusablePinText);
    X509Ptr cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    if (!cert) {
        ERR_clear_error();  // leave no stale error for the next TLS operation of this thread
        return fail(kUnusablePinText);
    }
    return cert;
}

Result<X509StorePtr> pinned_trust_store(const std::string& pem) {
    KeptStores& kept = kept_stores();
    {
        std::lock_guard lock(kept.mutex);
        for (auto it = kept.stores.begin(); it != kept.stores.end(); ++it) {
            if (it->pem != pem) continue;
            std::rotate(kept.stores.begin(), it, it + 1);
            return kept.stores.front().store;
        }
    }
    // Parsed outside the lock, so that calls under a kept pin do not wait
    // for it; two threads parsing the same new pin at once keep it twice.
    if (auto parsed = parse_pinned_certificate(pem); !parsed) return parsed.error();
    X509StorePtr store = store_of(pem);
    std::lock_guard lock(kept.mutex);
    if (kept.stores.size() >= kMaxKeptStores) kept.stores.pop_back();
    kept.stores.insert(kept.stores.begin(), KeptStore{pem, store});
    return store;
}

Result<std::string> certificate_fingerprint(std::string_view pem) {
    auto cert = parse_pinned_certificate(pem);
    if (!cert) return cert.error();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (X509_digest(cert->get(), EVP_sha256(), digest, &size) != 1) {
        ERR_clear_error();
        return fail(kUnusablePinText);
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned int i = 0; i < size; ++i) {
        if (i > 0) text += ':';
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0x0F];
    }
    return text;
}

}  // namespace kx::net
