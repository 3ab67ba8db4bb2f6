/*
 * Builds the registry that maps each command name the page may send to its handler and the thread
 * it runs on. A call is later looked up by name and run through run_command, so a handler not
 * added here cannot be reached by name. The names are a contract with the page: changing one here
 * breaks its callers.
 */
#include "core/app/command_table.hpp"

#include "core/app/app_commands.hpp"
#include "core/server/assistant_relay.hpp"
#include "core/server/live_channel.hpp"
#include "core/server/relay_commands.hpp"
#include "core/server/session_commands.hpp"
#include "installer/installer_commands.hpp"

namespace kx {

// The table is returned by value. Pointers that find() gives point into it, so it must outlive
// their use.
CommandRegistry build_command_table() {
    CommandRegistry r;
    using enum Mode;

    // Session
    r.add("authenticate", Task, {"password"}, server::authenticate);
    // MainThread handlers hold up the window until they return, so a handler that starts to wait
    // on the network has to move to Task.
    r.add("logout", MainThread, server::logout);
    r.add("has_connection", MainThread, server::has_connection);
    r.add("get_connection_load_error", MainThread, server::get_connection_load_error);
    r.add("has_valid_token", MainThread, server::has_valid_token);
    // The key texts must match the page's JSON keys exactly, including case.
    r.add("save_connection", MainThread, {"serverUrl", "serverPort", "connectionKey"}, server::save_connection);
    r.add("get_connection_info", MainThread, server::get_connection_info);
    r.add("get_pin_fingerprint", MainThread, server::get_pin_fingerprint);
    r.add("get_presented_certificate", Task, server::get_presented_certificate);
    r.add("repin_and_authenticate", Task, {"certificate", "password"}, server::repin_and_authenticate);

    // Server installer. The SSH checks wait on the network, so they run on
    // the task pool and never block the window; at most kSshCheckLimit of
    // them at once, so they never take all its threads.
    r.add("ssh_test_connection", Task, {"host", "port", "username", "password", "privateKey"},
          installer::ssh_test_connection);
    r.add("ssh_validate_server", Task, {"host", "port", "username", "password", "privateKey"},
          installer::ssh_validate_server);
    r.add("install_server", Task, {"host", "port", "username", "password", "privateKey"},
          installer::install_server);
    r.add("fetch_downloads_manifest", Task, installer::fetch_downloads_manifest);

    // API relay and files
    r.add("api_get", Task, {"endpoint"}, server::api_get);
    // Task handlers can run at the same time as each other and as main thread ones, so what they
    // share in AppState has to go through its lock.
    r.add("api_post", Task, {"endpoint", "body"}, server::api_post);
    r.add("api_delete", Task, {"endpoint"}, server::api_delete);
    r.add("api_get_image", Task, {"endpoint"}, server::api_get_image);
    r.add("api_download_file", Task, {"endpoint", "savePath"}, server::api_download_file);
    r.add("save_and_open_pdf", Task, {"filename", "dataBase64"}, server::save_and_open_pdf);
    r.add("write_file", MainThread, {"path", "content"}, server::write_file);
    r.add("open_external_url", Task, {"url"}, server::open_external_url);

    // AI assistant: the key stays on this side
    r.add("assistant_generate", Task, {"body"}, server::assistant_generate);
    r.add("assistant_settings", MainThread, server::assistant_settings);
    r.add("assistant_set_key", MainThread, {"key"}, server::assistant_set_key);
    r.add("assistant_set_base_url", MainThread, {"baseUrl"}, server::assistant_set_base_url);

    // Live channel
    r.add("connect_websocket", Task, server::connect_websocket);

    // Program
    r.add("get_version", MainThread, get_version);
    r.add("get_username", MainThread, get_username);
    return r;
}

}  // namespace kx
