#include "core/app/command_registry.hpp"

#include <exception>

namespace kx {

const Command* CommandRegistry::find(std::string_view name) const {
    auto it = commands_.find(name);
    return it == commands_.end() ? nullptr : &it->second;
}

Result<Json> run_command(const Command& command, CommandContext& ctx, const Json& args) {
    try {
        return command.invoke(ctx, args);
    } catch (const std::exception& e) {
        return fail(std::string("command failed: ") + e.what());
    } catch (...) {
        return fail("command failed");
    }
}

std::string unknown_command_text(std::string_view name) {
    return "command " + std::string(name) + " not found";
}

}  // namespace kx
