/*
 * Builds the certificates and keys for the TLS test servers in memory with OpenSSL, so none have
 * to be kept as files. Each certificate gets a fresh P-256 key and is signed by itself or by an
 * issuer made earlier, then certificate, chain and key are turned into PEM text. OpenSSL objects
 * are held by owning pointers, and the steps that go through `check` throw when they fail.
 */
#include "support/test_certs.hpp"

#include <memory>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace kx::test {

namespace {

struct Deleter {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(X509* p) const { X509_free(p); }
    void operator()(BIO* p) const { BIO_free(p); }
    void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
};
template <class T>
using Owned = std::unique_ptr<T, Deleter>;

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

struct Made {
    Owned<X509> cert;
    Owned<EVP_PKEY> key;
};

std::string to_pem(X509* cert) {
    Owned<BIO> bio(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_X509(bio.get(), cert) == 1, "write certificate");
    char* data = nullptr;
    long size = BIO_get_mem_data(bio.get(), &data);
    // `data` points into the BIO's own memory, so the text is copied before the BIO is freed.
    return std::string(data, static_cast<size_t>(size));
}

std::string to_pem(EVP_PKEY* key) {
    Owned<BIO> bio(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "write key");
    char* data = nullptr;
    long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<size_t>(size));
}

void add_extension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    Owned<X509_EXTENSION> ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
    // `X509_add_ext` stores a copy, so `ext` is still ours to free.
    check(ext && X509_add_ext(cert, ext.get(), -1) == 1, "extension");
}

// A P-256 certificate for `common_name`, signed by `issuer` or by itself.
Made make_certificate(const char* common_name, bool is_ca, const Made* issuer, long serial) {
    Made made{Owned<X509>(X509_new()), Owned<EVP_PKEY>(EVP_EC_gen("P-256"))};
    check(made.cert && made.key, "allocate");
    X509* cert = made.cert.get();
    // The field counts from zero: 2 means X.509 version 3, which extensions require.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    // Valid from an hour ago until seven days ahead (7 * 24 * 3600 = 604800 seconds), so a small
    // clock difference does no harm.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 7 * 24 * 3600);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name), -1, -1,
                               0);
    // Without an issuer the certificate is its own signer. Its subject name must therefore be
    // complete before it is copied as the issuer name.
    X509* signer = issuer ? issuer->cert.get() : cert;
    X509_set_issuer_name(cert, X509_get_subject_name(signer));
    X509_set_pubkey(cert, made.key.get());
    add_extension(cert, signer, NID_basic_constraints, is_ca ? "critical,CA:TRUE" : "CA:FALSE");
    // "hash" is computed from the public key, so the key has to be set before this.
    add_extension(cert, signer, NID_subject_key_identifier, "hash");
    if (is_ca) add_extension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign,digitalSignature");
    EVP_PKEY* signing_key = issuer ? issuer->key.get() : made.key.get();
    // Signing comes last because the signature covers all fields set above. The call returns the
    // signature's length, hence the test for more than zero.
    check(X509_sign(cert, signing_key, EVP_sha256()) > 0, "sign");
    return made;
}

TestIdentity identity(const Made& made, const Made* issuer) {
    std::string cert = to_pem(made.cert.get());
    // A self-signed certificate is its own chain; otherwise the issuer follows the certificate,
    // the order a TLS server presents them in.
    return {cert, issuer ? cert + to_pem(issuer->cert.get()) : cert, to_pem(made.key.get())};
}

TestCertificates make_all() {
    // Neither name matches 127.0.0.1: host names are never compared.
    Made pinned = make_certificate("korvane-test-server", true, nullptr, 1);
    Made ca = make_certificate("Other Test Authority", true, nullptr, 2);
    Made other = make_certificate("other-test-server", false, &ca, 3);
    return {identity(pinned, nullptr), identity(ca, nullptr), identity(other, &ca)};
}

}  // namespace

const TestCertificates& test_certificates() {
    // Built on first use and then shared. The keys are random, so tests that compare PEM texts
    // depend on getting the same set each time.
    static const TestCertificates certificates = make_all();
    return certificates;
}

}  // namespace kx::test
