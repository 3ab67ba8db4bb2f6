// A page message {kind, name, args}, read by the bridge's reader, then the
// arguments decoded by the command table's own decoders: one probe command
// per parameter type a handler may take. The probes do nothing, so no input
// reaches the network or the disk.
#include <optional>
#include <string>
#include <vector>

#include "core/app/bridge_message.hpp"
#include "core/app/command_registry.hpp"

namespace {

struct Probe {};
using kx::Json;
using kx::Port;
using kx::Result;

template <class... Args>
Result<void> accept(Probe&, Args...) {
    return {};
}

kx::Registry<Probe> probe_table() {
    kx::Registry<Probe> table;
    table.add("text", kx::Mode::Task, {"value"}, &accept<std::string>);
    table.add("flag", kx::Mode::Task, {"value"}, &accept<bool>);
    table.add("port", kx::Mode::Task, {"value"}, &accept<Port>);
    table.add("json", kx::Mode::Task, {"value"}, &accept<Json>);
    table.add("list", kx::Mode::Task, {"value"}, &accept<std::vector<std::string>>);
    table.add("ports", kx::Mode::Task, {"value"}, &accept<std::vector<Port>>);
    table.add("maybe", kx::Mode::Task, {"value"}, &accept<std::optional<std::string>>);
    table.add("connect", kx::Mode::Task, {"host", "port", "key", "save", "extra"},
              &accept<std::string, Port, std::optional<std::string>, bool, std::optional<Port>>);
    table.add("none", kx::Mode::Task, &accept<>);
    return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const char* data, std::size_t size) {
    static const kx::Registry<Probe> table = probe_table();
    auto call = kx::read_bridge_message(std::string_view(data, size));
    if (!call) return 0;
    const kx::Handler<Probe>* handler = table.find(call->name);
    if (handler == nullptr) {
        (void)kx::unknown_command_text(call->name);
        return 0;
    }
    Probe probe;
    auto result = kx::run_command(*handler, probe, call->args);
    // Error texts go back to the page as JSON text.
    if (!result) (void)Json(result.error_text()).dump(-1, ' ', false, Json::error_handler_t::replace);
    return 0;
}
