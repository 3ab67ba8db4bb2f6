#include "installer/install/server_identity.hpp"

#include <sodium.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/util/base64.hpp"

namespace kx::installer {
namespace {

void ensure_sodium() {
    // sodium_init() returns 1 when the library is already running, so repeated calls do no harm
    // and only a negative value is a failure.
    if (sodium_init() < 0) throw std::runtime_error("the secure random generator cannot start");
}

}  // namespace

std::string random_secret(std::size_t length) {
    ensure_sodium();
    std::string secret(length, '\0');
    for (char& c : secret) {
        // randombytes_uniform rejects the values that would favour the
        // first characters of the alphabet.
        c = kSecretAlphabet[randombytes_uniform(static_cast<std::uint32_t>(kSecretAlphabet.size()))];
    }
    return secret;
}

void wipe_secret(std::string& secret) {
    // The bytes must be overwritten before clear(), which sets the size to zero and would leave
    // nothing to wipe. Unlike a plain memset, this call is not optimised away.
    sodium_memzero(secret.data(), secret.size());
    secret.clear();
}

std::string uuid_v4() {
    ensure_sodium();
    std::array<unsigned char, 16> b{};
    randombytes_buf(b.data(), b.size());
    // The masks keep the random low bits: 0xAB becomes 0x4B here, and 0xFF in byte 8 becomes 0xBF.
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    // 32 hex digits, 4 hyphens and the terminating NUL.
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

std::string rfc3339_utc(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const auto since_epoch = duration_cast<nanoseconds>(time.time_since_epoch());
    auto seconds = duration_cast<std::chrono::seconds>(since_epoch);
    auto nanos = (since_epoch - seconds).count();
    if (nanos < 0) {
        seconds -= std::chrono::seconds(1);
        nanos += 1'000'000'000;
    }
    const std::time_t t = seconds.count();
    std::tm tm{};
    gmtime_r(&t, &tm);
    char base[32];
    std::strftime(base, sizeof base, "%Y-%m-%dT%H:%M:%S", &tm);
    std::string text = base;
    if (nanos != 0) {
        // Nine digits less each trailing group of three zeros: milli-, micro- or nanoseconds.
        std::string digits = std::to_string(1'000'000'000 + nanos).substr(1);
        while (digits.ends_with("000")) digits.resize(digits.size() - 3);
        text += "." + digits;
    }
    return text + "+00:00";
}

std::string connection_key(const std::string& host, const std::string& server_id, const std::string& created_at) {
    // nlohmann's objects write their members in ascending name order.
    const nlohmann::json body = {
        {"created_at", created_at}, {"port", 8443}, {"server_id", server_id}, {"server_url", host}};
    return "KVX-" + util::encode_base64(body.dump());
}

}  // namespace kx::installer
