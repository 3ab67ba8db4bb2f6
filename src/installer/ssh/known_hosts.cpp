#include "installer/ssh/known_hosts.hpp"

#include <mutex>
#include <system_error>

#include "core/settings/paths.hpp"
#include "core/util/atomic_file.hpp"
#include "installer/ssh/libssh2_handles.hpp"

namespace kx::installer {
namespace {

constexpr const char* kStagePrefix = "Host key verification failed: ";

// Serialises read-check-record of the file between concurrent sessions.
std::mutex known_hosts_mutex;

int known_host_key_type(int hostkey_type) {
    switch (hostkey_type) {
        case LIBSSH2_HOSTKEY_TYPE_RSA:
            return LIBSSH2_KNOWNHOST_KEY_SSHRSA;
        case LIBSSH2_HOSTKEY_TYPE_DSS:
            return LIBSSH2_KNOWNHOST_KEY_SSHDSS;
        case LIBSSH2_HOSTKEY_TYPE_ECDSA_256:
            return LIBSSH2_KNOWNHOST_KEY_ECDSA_256;
        case LIBSSH2_HOSTKEY_TYPE_ECDSA_384:
            return LIBSSH2_KNOWNHOST_KEY_ECDSA_384;
        case LIBSSH2_HOSTKEY_TYPE_ECDSA_521:
            return LIBSSH2_KNOWNHOST_KEY_ECDSA_521;
        case LIBSSH2_HOSTKEY_TYPE_ED25519:
            return LIBSSH2_KNOWNHOST_KEY_ED25519;
        default:
            return 0;
    }
}

Error stage_error(std::string cause) { return fail(kStagePrefix + std::move(cause)); }

Status load(LIBSSH2_SESSION* session, LIBSSH2_KNOWNHOSTS* hosts, const std::filesystem::path& file) {
    std::error_code ec;
    // A missing file is normal on first use: exists() returns false without an error code and the
    // collection stays empty.
    if (!std::filesystem::exists(file, ec)) {
        if (ec) return stage_error("cannot read " + file.string() + ": " + ec.message());
        return {};
    }
    int rc = libssh2_knownhost_readfile(hosts, file.c_str(), LIBSSH2_KNOWNHOST_FILE_OPENSSH);
    // A result of 0 or more is the number of entries read.
    if (rc < 0) return stage_error("cannot read " + file.string() + ": " + session_error(session, rc));
    return {};
}

// The collection in the OpenSSH file format, one line per entry.
Result<std::string> known_hosts_text(LIBSSH2_SESSION* session, LIBSSH2_KNOWNHOSTS* hosts) {
    std::string text;
    std::string line(4096, '\0');
    libssh2_knownhost* node = nullptr;
    while (libssh2_knownhost_get(hosts, &node, node) == 0) {
        std::size_t length = 0;
        int rc = 0;
        while ((rc = libssh2_knownhost_writeline(hosts, node, line.data(), line.size(), &length,
                                                 LIBSSH2_KNOWNHOST_FILE_OPENSSH)) == LIBSSH2_ERROR_BUFFER_TOO_SMALL &&
               line.size() < 1'048'576)
            line.resize(line.size() * 2);
        if (rc < 0) return fail(session_error(session, rc));
        text.append(line.data(), length);
    }
    return text;
}

// Writes the whole collection so that the file always holds either the old
// record or the complete new one.
Status store(LIBSSH2_SESSION* session, LIBSSH2_KNOWNHOSTS* hosts, const std::filesystem::path& file) {
    const std::string failed = "cannot record the host key in " + file.string() + ": ";
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return stage_error(failed + ec.message());
    auto text = known_hosts_text(session, hosts);
    if (!text) return stage_error(failed + text.error_text());
    auto written = util::write_file_atomically(file, *text, 0600);
    if (!written) return stage_error(failed + written.error_text());
    return {};
}

// Whether `entry` has a key of any type on record: a host that now offers a
// key of another type is treated like a changed key, so that an impostor
// cannot pass by offering only a type that was never recorded.
bool is_recorded(LIBSSH2_KNOWNHOSTS* hosts, const std::string& entry) {
    libssh2_knownhost* node = nullptr;
    // A null node starts the walk and each node leads to the next. Hashed entries carry no plain
    // name and are passed over.
    while (libssh2_knownhost_get(hosts, &node, node) == 0)
        if (node->name != nullptr && entry == node->name) return true;
    return false;
}

}  // namespace

std::filesystem::path known_hosts_file() { return settings::settings_dir() / ".korvane-admin-known-hosts"; }

Status verify_host_key(LIBSSH2_SESSION* session, const std::string& ip, Port port) {
    std::size_t key_length = 0;
    int key_type = 0;
    const char* key = libssh2_session_hostkey(session, &key_length, &key_type);
    if (key == nullptr) return stage_error(session_error(session));
    int type_bits = known_host_key_type(key_type);
    if (type_bits == 0) return stage_error("the server offered a host key of an unknown type");

    // Held until the store is done: two sessions that had loaded the same records would otherwise
    // each rewrite the file, and the later one would drop the key the earlier one added.
    std::lock_guard lock(known_hosts_mutex);
    KnownHostsPtr hosts(libssh2_knownhost_init(session));
    if (!hosts) return stage_error(session_error(session));
    auto file = known_hosts_file();
    if (auto loaded = load(session, hosts.get(), file); !loaded) return loaded;

    int typemask = LIBSSH2_KNOWNHOST_TYPE_PLAIN | LIBSSH2_KNOWNHOST_KEYENC_RAW | type_bits;
    std::string entry = "[" + ip + "]:" + std::to_string(port);
    // checkp forms "[ip]:port" from its port argument and so takes the bare ip, whereas addc below
    // stores the name just as given.
    int check = libssh2_knownhost_checkp(hosts.get(), ip.c_str(), port, key, key_length, typemask, nullptr);
    if (check == LIBSSH2_KNOWNHOST_CHECK_MATCH) return {};
    if (check == LIBSSH2_KNOWNHOST_CHECK_MISMATCH ||
        (check == LIBSSH2_KNOWNHOST_CHECK_NOTFOUND && is_recorded(hosts.get(), entry)))
        return stage_error("the host key of " + entry + " has changed since it was recorded in " + file.string() +
                           ". If the server was reinstalled, remove its line from that file.");
    if (check != LIBSSH2_KNOWNHOST_CHECK_NOTFOUND) return stage_error(session_error(session));

    int rc =
        libssh2_knownhost_addc(hosts.get(), entry.c_str(), nullptr, key, key_length, nullptr, 0, typemask, nullptr);
    if (rc < 0) return stage_error(session_error(session, rc));
    return store(session, hosts.get(), file);
}

}  // namespace kx::installer
