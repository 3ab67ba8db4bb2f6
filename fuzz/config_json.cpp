// Reads the settings file's connection JSON; a connection it accepts must
// survive being written and read again.
#include <cstdlib>
#include <string_view>

#include "core/settings/config_json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const char* data, std::size_t size) {
    auto config = kx::settings::config_from_json(std::string_view(data, size));
    if (!config) return 0;
    config->admin_password_set = true;  // always written as true
    auto again = kx::settings::config_from_json(kx::settings::config_to_json(*config));
    if (!again || *again != *config) abort();
    return 0;
}
