#include "updater/package_signature.hpp"

#include <string>

namespace kx::updater {
namespace {

// Standard Base64 with padding, decoding to exactly N bytes.
template <std::size_t N>
Result<std::array<unsigned char, N>> decode_exact(std::string_view base64, const char* what) {
    std::array<unsigned char, N> out{};
    std::size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(out.data(), out.size(), base64.data(), base64.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != base64.data() + base64.size() || length != N)
        return fail(std::string(what) + " is not Base64 of " + std::to_string(N) + " bytes");
    return out;
}

}  // namespace

Result<PublicKey> decode_public_key(std::string_view base64) {
    return decode_exact<crypto_sign_PUBLICKEYBYTES>(base64, "the update public key");
}

Result<Signature> decode_signature(std::string_view base64) {
    return decode_exact<crypto_sign_BYTES>(base64, "the package signature");
}

Status verify_package(std::string_view package, const Signature& signature, const PublicKey& key) {
    if (sodium_init() < 0) return fail("the signature library could not start");
    if (crypto_sign_verify_detached(signature.data(), reinterpret_cast<const unsigned char*>(package.data()),
                                    package.size(), key.data()) != 0)
        return fail("the signature does not match the package");
    return {};
}

}  // namespace kx::updater
