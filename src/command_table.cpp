#include "command_table.hpp"

#include "core/app/app_commands.hpp"
#include "core/server/assistant_relay.hpp"
#include "core/server/live_channel.hpp"
#include "core/server/relay_commands.hpp"
#include "core/server/session_commands.hpp"
#include "installer/installer_commands.hpp"

namespace kx {

namespace {

// The arguments of each command. Member names are the JSON keys the page
// sends; the handler takes the members in this order.
struct PasswordArgs {
    std::string password;
    KX_FIELDS(PasswordArgs, password)
};
struct ConnectionArgs {
    std::string serverUrl;
    Port serverPort{};
    std::string connectionKey;
    KX_FIELDS(ConnectionArgs, serverUrl, serverPort, connectionKey)
};
struct RepinArgs {
    std::string certificate;
    std::string password;
    KX_FIELDS(RepinArgs, certificate, password)
};
// The SSH machine that the installer commands work on.
struct SshTarget {
    std::string host;
    Port port{};
    std::string username;
    std::string password;
    std::string privateKey;
    KX_FIELDS(SshTarget, host, port, username, password, privateKey)
    // The wizard sends null when its port field holds no number; the command refuses it.
    static constexpr TsOverride kTsOverrides[] = {{"port", "number | null"}};
};
struct EndpointArgs {
    std::string endpoint;
    KX_FIELDS(EndpointArgs, endpoint)
};
struct PostArgs {
    std::string endpoint;
    Json body;
    KX_FIELDS(PostArgs, endpoint, body)
};
struct DownloadArgs {
    std::string endpoint;
    FilePath savePath;
    KX_FIELDS(DownloadArgs, endpoint, savePath)
};
struct PdfArgs {
    FilePath filename;
    std::string dataBase64;
    KX_FIELDS(PdfArgs, filename, dataBase64)
};
struct WriteFileArgs {
    FilePath path;
    std::string content;
    KX_FIELDS(WriteFileArgs, path, content)
};
struct UrlArgs {
    std::string url;
    KX_FIELDS(UrlArgs, url)
};
struct BodyArgs {
    Json body;
    KX_FIELDS(BodyArgs, body)
};
struct KeyArgs {
    std::string key;
    KX_FIELDS(KeyArgs, key)
};
struct BaseUrlArgs {
    std::string baseUrl;
    KX_FIELDS(BaseUrlArgs, baseUrl)
};

// The TypeScript types of the results built as JSON.
constexpr TsType kSignedIn{"SignedIn", "{ username: string; must_change_password: boolean }"};
constexpr TsType kConnectionInfo{"ConnectionInfo", "{ server_url: string; server_port: number }"};
constexpr TsType kPresentedCertificate{"PresentedCertificate", "{ certificate: string; fingerprint: string }"};
constexpr TsType kServerValidation{"ServerValidation",
                                   "{ os_name: string; os_ok: boolean; arch: string; arch_ok: boolean; "
                                   "cpu_cores: number; cpu_ok: boolean; ram_mb: number; ram_ok: boolean; "
                                   "disk_gb: number; disk_ok: boolean; swap_mb: number; needs_swap: boolean; "
                                   "all_ok: boolean }"};
constexpr TsType kReleaseBuild{"ReleaseBuild", "{ version: string; sha256: string; url: string }"};
// The vendor's signed release manifest; other members may be present.
constexpr TsType kReleaseManifest{"ReleaseManifest",
                                  "{ server?: Record<string, ReleaseBuild>; "
                                  "client?: Partial<Record<'windows' | 'mac' | 'linux', ReleaseBuild>>; "
                                  "signature?: string; [member: string]: unknown }",
                                  &kReleaseBuild};
constexpr TsType kAssistantAnswer{"AssistantAnswer", "{ status: number; body: string }"};
constexpr TsType kAssistantSettings{"AssistantSettings",
                                    "{ hasKey: boolean; baseUrl: string; defaultBaseUrl: string }"};
constexpr TsType kAnyJson{"unknown"};
constexpr TsType kDeleted{"{ ok: true }"};
constexpr TsType kTextOrNull{"string | null"};

}  // namespace

CommandRegistry build_command_table() {
    CommandRegistry r;
    using enum Mode;

    // Session
    r.add<PasswordArgs>("authenticate", Task, server::authenticate, kSignedIn);
    r.add("logout", MainThread, server::logout);
    r.add("has_connection", MainThread, server::has_connection);
    r.add("get_connection_load_error", MainThread, server::get_connection_load_error, kTextOrNull);
    r.add("has_valid_token", MainThread, server::has_valid_token);
    r.add<ConnectionArgs>("save_connection", MainThread, server::save_connection);
    r.add("get_connection_info", MainThread, server::get_connection_info, kConnectionInfo);
    r.add("get_pin_fingerprint", MainThread, server::get_pin_fingerprint);
    r.add("get_presented_certificate", Task, server::get_presented_certificate, kPresentedCertificate);
    r.add<RepinArgs>("repin_and_authenticate", Task, server::repin_and_authenticate, kSignedIn);

    // Server installer. The SSH checks wait on the network, so they run on
    // the task pool and never block the window; at most kSshCheckLimit of
    // them at once, so they never take all its threads.
    r.add<SshTarget>("ssh_test_connection", Task, installer::ssh_test_connection);
    r.add<SshTarget>("ssh_validate_server", Task, installer::ssh_validate_server, kServerValidation);
    r.add<SshTarget>("install_server", Task, installer::install_server);
    r.add("fetch_downloads_manifest", Task, installer::fetch_downloads_manifest, kReleaseManifest);

    // API relay and files
    r.add<EndpointArgs>("api_get", Task, server::api_get, kAnyJson);
    r.add<PostArgs>("api_post", Task, server::api_post, kAnyJson);
    r.add<EndpointArgs>("api_delete", Task, server::api_delete, kDeleted);
    r.add<EndpointArgs>("api_get_image", Task, server::api_get_image);
    r.add<DownloadArgs>("api_download_file", Task, server::api_download_file);
    r.add<PdfArgs>("save_and_open_pdf", Task, server::save_and_open_pdf);
    r.add<WriteFileArgs>("write_file", MainThread, server::write_file);
    r.add<UrlArgs>("open_external_url", Task, server::open_external_url);

    // AI assistant: the key stays on this side
    r.add<BodyArgs>("assistant_generate", Task, server::assistant_generate, kAssistantAnswer);
    r.add("assistant_settings", MainThread, server::assistant_settings, kAssistantSettings);
    r.add<KeyArgs>("assistant_set_key", MainThread, server::assistant_set_key);
    r.add<BaseUrlArgs>("assistant_set_base_url", MainThread, server::assistant_set_base_url);

    // Live channel
    r.add("connect_websocket", Task, server::connect_websocket);

    // Program
    r.add("get_version", MainThread, get_version);
    r.add("get_username", MainThread, get_username);
    return r;
}

}  // namespace kx
