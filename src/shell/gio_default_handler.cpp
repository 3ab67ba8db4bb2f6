/*
 * Opens addresses and files with the user's default application, turning a path into a URI first
 * so that both take the same launch and error route.
 */
#include "shell/gio_default_handler.hpp"

#include <gio/gio.h>

#include "core/app/glib_ptr.hpp"

namespace kx::shell {

Status GioDefaultHandler::open_uri(const std::string& uri) {
    GError* raw_error = nullptr;
    if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &raw_error)) {
        GErrorPtr error(raw_error);
        return fail(error ? error->message : "no application to open " + uri);
    }
    return {};
}

Status GioDefaultHandler::open_path(const std::string& path) {
    GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
    GCharPtr uri(g_file_get_uri(file.get()));
    return open_uri(uri.get());
}

}  // namespace kx::shell
