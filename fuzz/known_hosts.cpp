// Reads a known-hosts file the way the host key check does: the file at
// known_hosts_file() loaded by libssh2 in OpenSSH format, then looked up for
// a host and walked entry by entry. The check itself needs a session after
// a real handshake, so the lookup uses a fixed Ed25519 key instead.
#include <libssh2.h>

#include <cstdlib>
#include <fstream>

#include "installer/ssh/known_hosts.hpp"
#include "installer/ssh/libssh2_handles.hpp"
#include "temp_user.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kx::fuzz::use_temp_user();
    if (libssh2_init(0) != 0) abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const char* data, std::size_t size) {
    static const auto file = kx::installer::known_hosts_file();
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(data, static_cast<std::streamsize>(size));

    kx::installer::SessionPtr session(libssh2_session_init());
    kx::installer::KnownHostsPtr hosts(libssh2_knownhost_init(session.get()));
    if (!session || !hosts) abort();
    if (libssh2_knownhost_readfile(hosts.get(), file.c_str(), LIBSSH2_KNOWNHOST_FILE_OPENSSH) < 0) return 0;

    static const char key[32] = {};
    const int typemask = LIBSSH2_KNOWNHOST_TYPE_PLAIN | LIBSSH2_KNOWNHOST_KEYENC_RAW | LIBSSH2_KNOWNHOST_KEY_ED25519;
    (void)libssh2_knownhost_checkp(hosts.get(), "127.0.0.1", 2222, key, sizeof key, typemask, nullptr);
    libssh2_knownhost* node = nullptr;
    while (libssh2_knownhost_get(hosts.get(), &node, node) == 0) (void)node->name;
    return 0;
}
