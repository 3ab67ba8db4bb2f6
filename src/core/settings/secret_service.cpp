/*
 * Keeps the master key as Base64 text in a Secret Service item, using libsecret's blocking calls.
 * Lookup and store share one schema and one purpose attribute, which together identify the item,
 * so changing either would leave stored keys unfound. Both give up before calling libsecret when
 * no session bus is configured. The lookup keeps its outcomes apart in ServiceKey::State, by which
 * sealing_key decides whether to use the key, fall back, mint or refuse.
 */
#include "core/settings/secret_service.hpp"

#include <libsecret/secret.h>
#include <sodium.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/app/glib_ptr.hpp"
#include "core/util/base64.hpp"

namespace kx::settings {
namespace {

using ServicePtr = GObjectPtr<SecretService>;

using AttributesPtr = util::Ref<GHashTable, g_hash_table_ref, g_hash_table_unref>;

// Drops the reference held on each item as well as the list nodes; freeing the list alone would
// leak the items.
void free_items(GList* items) { g_list_free_full(items, g_object_unref); }
using ItemListPtr = util::Owned<GList, free_items>;

// libsecret keeps secret values in memory that it wipes when it frees them.
using SecretValuePtr = util::Ref<SecretValue, secret_value_ref, secret_value_unref>;

constexpr const char* kPurposeAttribute = "purpose";
constexpr const char* kPurpose = "master-sealing-key";

// Static, so the returned pointer stays valid. The zeroed rest of the attribute array marks its
// end for libsecret, and SECRET_SCHEMA_NONE makes searches match the schema's name too.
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

// A variable that is set but empty counts as no bus.
bool bus_configured() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return address != nullptr && *address != '\0';
}

constexpr const char* kNoBusText = "the Secret Service cannot be reached: no session bus is configured";

std::string unreachable_text(const GError* error) {
    return std::string("the Secret Service cannot be reached: ") + (error ? error->message : "no answer");
}

// Base64 text of the key, wiped when it goes away.
class KeyText {
public:
    explicit KeyText(const SealKey& key) { util::encode_base64_into({key.data(), SealKey::kSize}, text_); }
    KeyText(const KeyText&) = delete;
    KeyText& operator=(const KeyText&) = delete;
    ~KeyText() { sodium_memzero(text_, sizeof text_); }
    const char* c_str() const { return text_; }

private:
    // The extra byte leaves room for the terminating null.
    char text_[util::encoded_size(SealKey::kSize) + 1];
};

// The key in an unlocked item whose secret was loaded.
ServiceKey read_item_key(SecretItem* item) {
    ServiceKey result;
    SecretValuePtr value(secret_item_get_secret(item));
    // The text is null when no secret was loaded or its content type is not plain text; both end
    // as damaged.
    const gchar* text = value ? secret_value_get_text(value.get()) : nullptr;
    bool decoded = false;
    if (text != nullptr) {
        // Decodes straight into the key, so no further buffer here needs wiping. Exactly 32 bytes
        // must come out: a shorter result is damaged, not padded with zeros.
        auto length = util::decode_base64_into(text, {result.key.data(), SealKey::kSize});
        decoded = length && *length == SealKey::kSize;
    }
    result.state = decoded ? ServiceKey::State::found : ServiceKey::State::damaged;
    if (!decoded) result.reason = "the sealing key in the Secret Service is damaged";
    return result;
}

}  // namespace

ServiceKey lookup_service_key() {
    ServiceKey result;
    // `result` starts as unreachable, so the early returns set only the reason.
    if (!bus_configured()) {
        result.reason = kNoBusText;
        return result;
    }
    GError* raw_error = nullptr;
    ServicePtr service(secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &raw_error));
    GErrorPtr error(raw_error);
    if (!service) {
        result.reason = unreachable_text(error.get());
        return result;
    }
    AttributesPtr attributes(secret_attributes_build(key_schema(), kPurposeAttribute, kPurpose, nullptr));
    // Locked items are listed too, so a locked keyring is told apart from one
    // without the key; UNLOCK offers them to the user first.
    const auto flags =
        static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS);
    // GLib expects a null error pointer at the start of a call; an earlier error already belongs
    // to `error`.
    raw_error = nullptr;
    ItemListPtr items(
        secret_service_search_sync(service.get(), key_schema(), attributes.get(), flags, nullptr, &raw_error));
    error.reset(raw_error);
    // Tested before the list, because a failed search also gives a null list, which would pass for
    // "absent" and let a new key be minted.
    if (error) {
        result.reason = unreachable_text(error.get());
        return result;
    }
    if (!items) {
        result.state = ServiceKey::State::absent;
        return result;
    }
    // The first unlocked item decides, even when its content is damaged. `locked` is answered only
    // if all the items found are locked.
    for (GList* entry = items.get(); entry != nullptr; entry = entry->next) {
        auto* item = static_cast<SecretItem*>(entry->data);
        if (!secret_item_get_locked(item)) return read_item_key(item);
    }
    result.state = ServiceKey::State::locked;
    result.reason = "the keyring that holds the sealing key is locked";
    return result;
}

Status store_service_key(const SealKey& key) {
    if (!bus_configured()) return fail(kNoBusText);
    const KeyText text(key);
    GError* raw_error = nullptr;
    // libsecret updates an item of the collection whose attributes match, so storing again
    // replaces the key there instead of adding a second one.
    const gboolean stored = secret_password_store_sync(key_schema(), SECRET_COLLECTION_DEFAULT,
                                                       "Korvane X Admin sealing key", text.c_str(), nullptr, &raw_error,
                                                       kPurposeAttribute, kPurpose, nullptr);
    // Takes ownership before the returns below, so the error is freed on both paths.
    GErrorPtr error(raw_error);
    if (stored && !error) return {};
    return fail("the Secret Service did not store the sealing key: " +
                std::string(error ? error->message : "the keyring stayed locked"));
}

}  // namespace kx::settings
