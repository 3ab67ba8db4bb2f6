// Runs the settings store once, as one start of the console would, and
// prints what it found or what each store answered, one "item: result" line
// each, so a test can drive the store across several processes.
//
//   settings_probe load                  loads once
//   settings_probe load-on-each-line     loads, then again for each line read
//   settings_probe store HOST TOKEN PIN
#include <cstdio>
#include <optional>
#include <string>

#include "core/settings/settings_store.hpp"

namespace {

using namespace kx::settings;

void print(const char* item, const std::optional<std::string>& value) {
    std::printf("%s: %s\n", item, value ? ("value " + *value).c_str() : "none");
}

void print(const char* item, const kx::Status& status) {
    std::printf("%s: %s\n", item, status ? "stored" : ("error " + status.error_text()).c_str());
}

void print_pin() {
    const kx::Result<std::optional<std::string>> pin = load_server_pin();
    if (pin)
        print("pin", *pin);
    else
        std::printf("pin: error %s\n", pin.error_text().c_str());
}

void load_all() {
    const auto config = load_config();
    print("config", config ? std::optional<std::string>(config->server_url) : std::nullopt);
    print("token", load_token());
    print_pin();
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "load" && argc == 2) {
        load_all();
        return 0;
    }
    if (command == "load-on-each-line" && argc == 2) {
        load_all();
        for (int c; (c = std::getchar()) != EOF;)
            if (c == '\n') load_all();
        return 0;
    }
    if (command == "store" && argc == 5) {
        print("config", save_config({argv[2], 8443, "KVX-probe", true}));
        save_token(argv[3]);
        print("pin", store_server_pin(argv[4]));
        return 0;
    }
    std::fprintf(stderr, "usage: settings_probe load | load-on-each-line | store HOST TOKEN PIN\n");
    return 2;
}
