// Opening a file or an address with the user's default application. The
// target is always handed over as one argument, never through a shell.
#pragma once

#include <string>

#include "core/app/result.hpp"

namespace kx {

class DefaultHandler {
public:
    virtual ~DefaultHandler() = default;
    virtual Status open_uri(const std::string& uri) = 0;
    virtual Status open_path(const std::string& path) = 0;
};

}  // namespace kx
