// The sealing key's item in the Secret Service (libsecret).
#pragma once

#include "core/settings/seal_key.hpp"

namespace kx::settings {

struct ServiceKey {
    enum class State { unreachable, absent, found, damaged };
    State state = State::unreachable;
    SealKey key;  // set when found
};

// Asks only when a session bus is configured (DBUS_SESSION_BUS_ADDRESS), so a
// machine without one never waits on or launches a bus; after the service has
// once failed to answer, the process stops asking.
ServiceKey lookup_service_key();
bool store_service_key(const SealKey& key);

}  // namespace kx::settings
