#include "core/net/pinned_certificate.hpp"

#include <climits>

#include <openssl/bio.h>
#include <openssl/evp.h>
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
