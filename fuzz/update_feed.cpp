// Reads an update feed. The fuzzer holds the private half of its update key:
// each input is read as it is, and once more with its statement signed, so
// that the reading behind the signature check is reached too.
#include <sodium.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "updater/update_feed.hpp"

namespace {

struct KeyPair {
    kx::updater::PublicKey public_key{};
    unsigned char secret_key[crypto_sign_SECRETKEYBYTES]{};
};

const KeyPair& fuzz_keys() {
    static const KeyPair keys = [] {
        if (sodium_init() < 0) abort();
        KeyPair pair;
        unsigned char seed[crypto_sign_SEEDBYTES]{};  // fixed, so crashes reproduce
        crypto_sign_seed_keypair(pair.public_key.data(), pair.secret_key, seed);
        return pair;
    }();
    return keys;
}

// The feed with a valid signature of its "statement" added as a last
// "statementSignature" member, which the reader takes over any earlier one;
// nothing when the feed has no textual statement. The text is extended, not
// written anew, so everything else stays as the fuzzer made it.
std::optional<std::string> with_signed_statement(std::string_view text) {
    const auto feed = nlohmann::json::parse(text, nullptr, false);
    const auto statement = feed.find("statement");
    if (statement == feed.end() || !statement->is_string()) return std::nullopt;
    const auto& signed_text = statement->get_ref<const std::string&>();
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(signed_text.data()),
                         signed_text.size(), fuzz_keys().secret_key);
    char base64[sodium_base64_ENCODED_LEN(crypto_sign_BYTES, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(base64, sizeof base64, signature, sizeof signature, sodium_base64_VARIANT_ORIGINAL);
    const auto end = text.find_last_of('}');  // the feed's own end: it is an object
    return std::string(text.substr(0, end)) + ",\"statementSignature\":\"" + base64 + "\"" +
           std::string(text.substr(end));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const char* data, std::size_t size) {
    static const kx::updater::UpdaterConfig config{.feed_base = "https://releases.example.test/downloads/",
                                                   .current_version = "0.2.0",
                                                   .platform = "linux-x86_64"};
    const std::string_view text(data, size);
    (void)kx::updater::parse_feed(text, config, fuzz_keys().public_key, 5);
    if (auto resigned = with_signed_statement(text)) {
        auto feed = kx::updater::parse_feed(*resigned, config, fuzz_keys().public_key, std::nullopt);
        if (feed && feed->update) (void)kx::updater::check_offer(config, *feed->update);
    }
    return 0;
}
