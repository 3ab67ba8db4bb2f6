// The sealing key's item in the Secret Service (libsecret).
#pragma once

#include <string>

#include "core/app/result.hpp"
#include "core/settings/seal_key.hpp"

namespace kx::settings {

struct ServiceKey {
    enum class State {
        unreachable,  // no session bus configured, or the service did not answer
        absent,       // the service answered: it holds no sealing key
        found,
        locked,   // the key is there, in a keyring that stays locked
        damaged,  // the item does not hold a key
    };
    State state = State::unreachable;
    SealKey key;         // set when found
    std::string reason;  // why, when neither found nor absent
};

// Asks only when a session bus is configured (DBUS_SESSION_BUS_ADDRESS), so a
// machine without one never waits on or launches a bus. Every call asks
// afresh: a service that failed once may answer the next time. A locked
// keyring is offered for unlocking (the desktop's prompt); if it stays locked
// the answer is `locked`, never `absent`.
ServiceKey lookup_service_key();
Status store_service_key(const SealKey& key);

}  // namespace kx::settings
