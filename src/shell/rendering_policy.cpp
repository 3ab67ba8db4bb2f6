/*
 * Decides whether WebKit may composite with GL. A true word in LIBGL_ALWAYS_SOFTWARE says no at
 * once; otherwise an entry whose name starts with "renderD" says yes. Only a no touches the
 * settings, so a yes leaves the policy they already had.
 */
#include "shell/rendering_policy.hpp"

#include <cstdlib>
#include <string_view>
#include <system_error>

namespace kx::shell {
namespace {

// Mesa's own reading of a boolean environment variable.
bool is_true_word(std::string_view value) { return value == "1" || value == "true" || value == "y" || value == "yes"; }

bool has_render_node(const std::filesystem::path& dri_dir) {
    std::error_code error;
    // A missing or unreadable directory sets `error` and ends the loop, which counts as no GPU.
    for (std::filesystem::directory_iterator it(dri_dir, error), end; !error && it != end; it.increment(error)) {
        if (it->path().filename().string().starts_with("renderD")) return true;
    }
    return false;
}

}  // namespace

bool gpu_rendering_available(const std::filesystem::path& dri_dir, const char* libgl_always_software) {
    if (libgl_always_software && is_true_word(libgl_always_software)) return false;
    return has_render_node(dri_dir);
}

void apply_rendering_policy(WebKitSettings* settings) {
    if (!gpu_rendering_available("/dev/dri", std::getenv("LIBGL_ALWAYS_SOFTWARE")))
        webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

}  // namespace kx::shell
