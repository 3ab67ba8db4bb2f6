#include "core/settings/secret_service.hpp"

#include <libsecret/secret.h>
#include <sodium.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace kx::settings {
namespace {

struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

// secret_password_free wipes the text before freeing it.
struct SecretPasswordFree {
    void operator()(gchar* password) const { secret_password_free(password); }
};
using SecretPasswordPtr = std::unique_ptr<gchar, SecretPasswordFree>;

constexpr const char* kPurposeAttribute = "purpose";
constexpr const char* kPurpose = "master-sealing-key";
constexpr int kBase64Variant = sodium_base64_VARIANT_ORIGINAL;

const SecretSchema* key_schema() {
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "io.korvane.KorvaneX.SealingKey";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {kPurposeAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

// Set once the Secret Service has failed to answer: GDBus keeps one session
// bus connection per process, so asking again (and perhaps waiting on an
// activation time-out each time) would not change the answer.
std::atomic<bool> service_failed{false};

bool service_worth_asking() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return address != nullptr && *address != '\0' && !service_failed.load();
}

// Base64 text of the key, wiped when it goes away.
class KeyText {
public:
    explicit KeyText(const SealKey& key) {
        sodium_bin2base64(text_, sizeof text_, key.data(), SealKey::kSize, kBase64Variant);
    }
    KeyText(const KeyText&) = delete;
    KeyText& operator=(const KeyText&) = delete;
    ~KeyText() { sodium_memzero(text_, sizeof text_); }
    const char* c_str() const { return text_; }

private:
    char text_[sodium_base64_ENCODED_LEN(SealKey::kSize, kBase64Variant)];
};

}  // namespace

ServiceKey lookup_service_key() {
    ServiceKey result;
    if (!service_worth_asking()) return result;
    GError* raw_error = nullptr;
    SecretPasswordPtr text(
        secret_password_lookup_sync(key_schema(), nullptr, &raw_error, kPurposeAttribute, kPurpose, nullptr));
    GErrorPtr error(raw_error);
    if (error) {
        service_failed = true;
        return result;
    }
    if (!text) {
        result.state = ServiceKey::State::absent;
        return result;
    }
    std::size_t length = 0;
    const bool decoded = sodium_base642bin(result.key.data(), SealKey::kSize, text.get(), std::strlen(text.get()),
                                           nullptr, &length, nullptr, kBase64Variant) == 0;
    result.state = decoded && length == SealKey::kSize ? ServiceKey::State::found : ServiceKey::State::damaged;
    return result;
}

bool store_service_key(const SealKey& key) {
    if (!service_worth_asking()) return false;
    const KeyText text(key);
    GError* raw_error = nullptr;
    const gboolean stored =
        secret_password_store_sync(key_schema(), SECRET_COLLECTION_DEFAULT, "Korvane X Admin sealing key",
                                   text.c_str(), nullptr, &raw_error, kPurposeAttribute, kPurpose, nullptr);
    GErrorPtr error(raw_error);
    return stored && !error;
}

}  // namespace kx::settings
