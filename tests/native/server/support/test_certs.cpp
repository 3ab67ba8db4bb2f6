/*
 * Builds the certificates of a test run in memory with OpenSSL. make_all creates two self-signed
 * certificates and a third signed by the second; make_certificate does the work for each of them,
 * and identity turns the results into PEM text. The OpenSSL objects live in owning pointers and
 * failed checks throw, so a failure part-way releases what was built so far. The first call of
 * test_certificates runs all this, and later calls return the same object.
 */
#include "support/test_certs.hpp"

#include <memory>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "core/util/owned.hpp"

namespace kx::test {

namespace {

using KeyPtr = util::Owned<EVP_PKEY, EVP_PKEY_free>;
using CertPtr = util::Owned<X509, X509_free>;
using BioPtr = util::Owned<BIO, BIO_free>;

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

struct Made {
    CertPtr cert;
    KeyPtr key;
};

std::string to_pem(X509* cert) {
    BioPtr bio(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_X509(bio.get(), cert) == 1, "write certificate");
    char* data = nullptr;
    // The pointer leads into the BIO's own buffer, so the bytes must be copied into the string
    // before bio is freed.
    long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<size_t>(size));
}

std::string to_pem(EVP_PKEY* key) {
    BioPtr bio(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "write key");
    char* data = nullptr;
    long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<size_t>(size));
}

void add_extension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    util::Owned<X509_EXTENSION, X509_EXTENSION_free> ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
    check(ext && X509_add_ext(cert, ext.get(), -1) == 1, "extension");
}

// A P-256 certificate for `common_name`, signed by `issuer` or by itself.
Made make_certificate(const char* common_name, bool is_ca, const Made* issuer, long serial) {
    Made made{CertPtr(X509_new()), KeyPtr(EVP_EC_gen("P-256"))};
    check(made.cert && made.key, "allocate");
    X509* cert = made.cert.get();
    // The field counts from zero, so 2 means X.509 version 3, the version that allows the
    // extensions added below.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 7 * 24 * 3600);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name), -1, -1,
                               0);
    // A self-signed certificate is its own signer, so its subject name has to be complete before
    // it is copied as the issuer name.
    X509* signer = issuer ? issuer->cert.get() : cert;
    X509_set_issuer_name(cert, X509_get_subject_name(signer));
    X509_set_pubkey(cert, made.key.get());
    add_extension(cert, signer, NID_basic_constraints, is_ca ? "critical,CA:TRUE" : "CA:FALSE");
    // "hash" derives the identifier from the certificate's public key, so X509_set_pubkey has to
    // come first.
    add_extension(cert, signer, NID_subject_key_identifier, "hash");
    if (is_ca) add_extension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign,digitalSignature");
    EVP_PKEY* signing_key = issuer ? issuer->key.get() : made.key.get();
    // Signing comes last because the signature covers the names, dates, key and extensions set
    // above.
    check(X509_sign(cert, signing_key, EVP_sha256()) > 0, "sign");
    return made;
}

TestIdentity identity(const Made& made, const Made* issuer) {
    std::string cert = to_pem(made.cert.get());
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
    static const TestCertificates certificates = make_all();
    return certificates;
}

}  // namespace kx::test
