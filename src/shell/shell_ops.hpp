// Operations of the window host that the page calls directly (window
// buttons, dialogs, opening links, process restart), apart from the command
// table. They run on the GTK main thread.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/app/result.hpp"

namespace kx::shell {

using ShellReply = std::function<void(Result<nlohmann::json>)>;

class ShellOps {
public:
    virtual ~ShellOps() = default;
    virtual void handle(const std::string& name, const nlohmann::json& args, ShellReply reply) = 0;
};

}  // namespace kx::shell
