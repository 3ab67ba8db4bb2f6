#pragma once

#include "core/app/default_handler.hpp"

namespace kx::shell {

// Opens through GIO's default-application lookup: the target is passed as
// one argument to the registered handler, never through a shell.
class GioDefaultHandler final : public DefaultHandler {
public:
    Status open_uri(const std::string& uri) override;
    Status open_path(const std::string& path) override;
};

}  // namespace kx::shell
