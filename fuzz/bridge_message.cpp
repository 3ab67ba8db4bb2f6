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

// A probe's one argument, "value".
#define KX_VALUE_PROBE(Name, T) \
    struct Name {               \
        T value{};              \
        KX_FIELDS(Name, value)  \
    };
KX_VALUE_PROBE(TextArg, std::string)
KX_VALUE_PROBE(FlagArg, bool)
KX_VALUE_PROBE(PortArg, Port)
KX_VALUE_PROBE(JsonArg, Json)
KX_VALUE_PROBE(ListArg, std::vector<std::string>)
KX_VALUE_PROBE(PortsArg, std::vector<Port>)
KX_VALUE_PROBE(MaybeArg, std::optional<std::string>)
#undef KX_VALUE_PROBE

struct Connect {
    std::string host;
    Port port{};
    std::optional<std::string> key;
    bool save{};
    std::optional<Port> extra;
    KX_FIELDS(Connect, host, port, key, save, extra)
};

template <class Args>
void add_value(kx::Registry<Probe>& table, std::string name) {
    table.add<Args>(std::move(name), kx::Mode::Task, &accept<decltype(Args::value)>);
}

kx::Registry<Probe> probe_table() {
    kx::Registry<Probe> table;
    add_value<TextArg>(table, "text");
    add_value<FlagArg>(table, "flag");
    add_value<PortArg>(table, "port");
    add_value<JsonArg>(table, "json");
    add_value<ListArg>(table, "list");
    add_value<PortsArg>(table, "ports");
    add_value<MaybeArg>(table, "maybe");
    table.add<Connect>("connect", kx::Mode::Task,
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
    // The reply goes back to the page as JSON text.
    (void)kx::reply_envelope(std::move(result));
    return 0;
}
