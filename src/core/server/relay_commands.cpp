#include "core/server/relay_commands.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string_view>

#include "build_settings.hpp"
#include "core/app/bounded_json.hpp"
#include "core/app/utf8.hpp"
#include "core/util/base64.hpp"
#include "core/server/http_client.hpp"
#include "core/server/local_files.hpp"
#include "core/server/server_access.hpp"
#include "core/net/status_text.hpp"

namespace kx::server {

namespace {

constexpr const char* kDefaultFileName = "report.pdf";
// Characters that may not appear in a file name on any desktop system.
constexpr std::string_view kForbiddenNameChars = "\"*/:<>?\\|";

// One exchange with the server as the signed-in admin. `failed_prefix` is the
// caller's text for "no response"; a body larger than `max_bytes` is refused.
Result<HttpResponse> call_server(CommandContext& ctx, std::string method, const std::string& endpoint,
                                 std::optional<Json> body, const std::string& failed_prefix,
                                 std::size_t max_bytes = kMaxJsonAnswerBytes) {
    auto access = copy_server_access(ctx.state);
    if (!access) return access.error();
    auto url = access->url_of(endpoint);
    if (!url) return fail(ErrorCode::Args, failed_prefix + url.error_text());
    std::optional<std::string> json_body;
    if (body) json_body = body->dump();
    auto response =
        send_request({std::move(method), *url, access->bearer(), std::move(json_body), max_bytes}, access->pin);
    if (!response) return fail(ErrorCode::Transport, failed_prefix + response.error_text());
    return response;
}

Error api_error(const HttpResponse& response) { return http_error(static_cast<int>(response.status), response.body); }

// A response that arrived whole with a success status, or the error for it.
Result<HttpResponse> successful(Result<HttpResponse> response) {
    if (!response) return response.error();
    if (!response->is_success()) return api_error(*response);
    if (response->body_error) return fail(ErrorCode::Parse, "Parse error: " + *response->body_error);
    return response;
}

Result<Json> json_result(Result<HttpResponse> response) {
    response = successful(std::move(response));
    if (!response) return response.error();
    auto parsed = parse_bounded_json(response->body);
    if (!parsed) return fail(ErrorCode::Parse, "Parse error: " + parsed.error_text());
    return parsed;
}

// The body of a GET whose answer is a file rather than JSON.
Result<std::string> fetch_file(CommandContext& ctx, const std::string& endpoint, std::size_t max_bytes,
                               const std::string& failed_prefix, const std::string& status_prefix) {
    auto response = call_server(ctx, "GET", endpoint, std::nullopt, failed_prefix, max_bytes);
    if (!response) return response.error();
    if (!response->is_success()) {
        const int status = static_cast<int>(response->status);
        return Error{ErrorCode::Http, status_prefix + net::status_text(status), status, {}};
    }
    if (response->body_error) return fail(ErrorCode::Parse, *response->body_error);
    return std::move(response->body);
}

// A save path with a folder in it is a path of the user's choice; a bare name is
// a name in the Downloads folder.
bool names_a_folder(const std::string& save_path) { return save_path.find_first_of("/\\") != std::string::npos; }

std::string clean_file_name(std::string name) {
    std::erase_if(name, [](char c) { return kForbiddenNameChars.find(c) != std::string_view::npos; });
    bool blank = std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c); });
    return blank ? kDefaultFileName : name;
}

// Shows a saved file in the user's default application; not being able to is
// no reason to fail a save that worked.
void open_saved_file(CommandContext& ctx, const std::filesystem::path& path) {
    static_cast<void>(ctx.opener.open_path(path.string()));
}

}  // namespace

Result<Json> api_get(CommandContext& ctx, std::string endpoint) {
    auto response = call_server(ctx, "GET", endpoint, std::nullopt, "Request failed: ");
    // What a GET reads is shown, never sent back as it came: one employee's
    // name with a broken byte must not keep the whole list from loading, so
    // broken sequences are shown as U+FFFD instead.
    if (response && !is_valid_utf8(response->body)) response->body = replace_invalid_utf8(response->body);
    return json_result(std::move(response));
}

Result<HttpResponse> api_get_answer(CommandContext& ctx, std::string endpoint, std::size_t max_bytes) {
    return successful(call_server(ctx, "GET", endpoint, std::nullopt, "Request failed: ", max_bytes));
}

Result<Json> api_post(CommandContext& ctx, std::string endpoint, Json body) {
    return json_result(call_server(ctx, "POST", endpoint, std::move(body), "Request failed: "));
}

Result<Json> api_delete(CommandContext& ctx, std::string endpoint) {
    auto response = call_server(ctx, "DELETE", endpoint, std::nullopt, "Request failed: ");
    if (!response) return response.error();
    if (response->status != 200) return api_error(*response);
    return Json{{"ok", true}};
}

Result<std::string> api_get_image(CommandContext& ctx, std::string endpoint) {
    auto image = fetch_file(ctx, endpoint, kMaxImageBytes, "Image fetch failed: ", "Image error: ");
    if (!image) return image.error();
    return "data:image/jpeg;base64," + util::encode_base64(*image);
}

Result<std::string> api_download_file(CommandContext& ctx, std::string endpoint, FilePath save_path) {
    const std::string& target = save_path.text();
    auto file = fetch_file(ctx, endpoint, kMaxAnswerBytes, "Download failed: ", "Download error: ");
    if (!file) return file.error();
    if (names_a_folder(target)) {
        if (auto written = write_file_bytes(target, *file); !written) {
            return fail(ErrorCode::Io, "Failed to save file to " + target + ": " + written.error_text());
        }
        open_saved_file(ctx, target);
        return target;
    }
    // Into the Downloads folder, never over a file that is already there.
    const auto dir = downloads_dir();
    const std::string name = target.empty() ? kDefaultFileName : target;
    auto path = write_new_file(dir, name, *file);
    if (!path) return fail(ErrorCode::Io, "Failed to save file to " + (dir / name).string() + ": " + path.error_text());
    open_saved_file(ctx, *path);
    return path->string();
}

Result<std::string> save_and_open_pdf(CommandContext& ctx, FilePath filename, std::string data_base64) {
    auto bytes = util::decode_base64(data_base64);
    if (!bytes) return fail(ErrorCode::Args, "Invalid base64: " + bytes.error_text());
    auto path = write_new_file(downloads_dir(), clean_file_name(filename.text()), *bytes);
    if (!path) return fail(ErrorCode::Io, "Failed to save: " + path.error_text());
    open_saved_file(ctx, *path);
    return path->string();
}

// The files written this way carry secrets (an agent's key), so only their owner may read them.
Result<void> write_file(CommandContext&, FilePath path, std::string content) {
    if (auto written = write_file_bytes(path.text(), content, FileAccess::OwnerOnly); !written) {
        return fail(ErrorCode::Io, "Failed to write " + path.text() + ": " + written.error_text());
    }
    return {};
}

namespace {

// True when the path after the allowed folder has no "." or ".." segment (plain,
// percent-encoded or behind a backslash) that a browser would resolve to a
// place outside the folder.
bool stays_inside_folder(std::string_view rest) {
    rest = rest.substr(0, rest.find_first_of("?#"));
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%' && i + 2 < rest.size() && rest[i + 1] == '2' && (rest[i + 2] | 0x20) == 'e') {
            path += '.';
            i += 2;
        } else {
            path += rest[i] == '\\' ? '/' : rest[i];
        }
    }
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = std::string_view(path).substr(start, end - start);
        if (segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

Result<void> open_external_url(CommandContext& ctx, std::string url) {
    // Only the vendor's download site; an empty setting allows nothing.
    std::string_view allowed = build::release_downloads_base;
    if (allowed.empty() || !url.starts_with(allowed)) return fail(ErrorCode::NotAllowed, "url not allowed");
    if (!stays_inside_folder(std::string_view(url).substr(allowed.size())))
        return fail(ErrorCode::NotAllowed, "url not allowed");
    return ctx.opener.open_uri(url);
}

}  // namespace kx::server
