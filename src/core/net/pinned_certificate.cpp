#include "core/net/pinned_certificate.hpp"

#include <climits>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>

namespace kx::net {

namespace {
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using BioPtr = std::unique_ptr<BIO, BioFree>;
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

}  // namespace kx::net
