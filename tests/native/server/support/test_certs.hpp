// Certificates made for one test run: the pinned server's self-signed one,
// and a second authority with a server certificate of its own.
#pragma once

#include <string>

namespace kx::test {

struct TestIdentity {
    std::string cert_pem;   // the certificate alone
    std::string chain_pem;  // what the server presents: certificate, then its issuer
    std::string key_pem;
};

struct TestCertificates {
    TestIdentity pinned_server;  // self-signed
    TestIdentity other_ca;       // self-signed authority
    TestIdentity other_server;   // signed by other_ca
};

// Made once per test program.
const TestCertificates& test_certificates();

}  // namespace kx::test
