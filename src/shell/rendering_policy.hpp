// How WebKit draws the page. Its accelerated compositing renders every frame with
// GL; on a machine without a GPU, Mesa runs that GL on the CPU (llvmpipe) and
// redraws the whole window for each change, so a clock ticking once a second costs
// about a tenth of a core and an animation several cores. Without a GPU the page
// is drawn the plain way instead, which repaints only what changed.
#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>

namespace kx::shell {

/**
 * Whether GL would run on a GPU: a DRM render node exists in `dri_dir` and Mesa
 * is not told to render in software (`libgl_always_software`, the value of
 * LIBGL_ALWAYS_SOFTWARE, unset or a false word).
 */
bool gpu_rendering_available(const std::filesystem::path& dri_dir, const char* libgl_always_software);

/** Accelerated compositing where a GPU draws it, the plain way otherwise. */
void apply_rendering_policy(WebKitSettings* settings);

}  // namespace kx::shell
