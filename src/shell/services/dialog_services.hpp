// Native dialogs: messages, confirmations and file choosers for the page's
// calls, and the page's own alert() and confirm().
#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <vector>

#include "shell/services/shell_services.hpp"

namespace kx::shell {

// The window's title, and the title of its dialogs when the page names none.
inline constexpr const char* kProgramTitle = "Korvane X \u2014 Admin";

// One entry of a file chooser's type list: {"name", "extensions": ["pdf"]}.
struct FileFilter {
    std::string name;
    std::vector<std::string> extensions;
    KX_FIELDS(FileFilter, name, extensions)
};

// "kind" is "error", "warning" or anything else for information.
Result<void> show_message_dialog(ShellContext& ctx, std::optional<std::string> title,
                                 std::optional<std::string> message, std::optional<std::string> kind);
Result<bool> show_confirm_dialog(ShellContext& ctx, std::optional<std::string> title,
                                 std::optional<std::string> message);
// The chosen path, or null when the user cancelled.
Result<Json> choose_save_file(ShellContext& ctx, std::optional<std::string> title, std::optional<FilePath> default_path,
                              std::optional<std::vector<FileFilter>> filters);
Result<Json> choose_open_file(ShellContext& ctx, std::optional<std::string> title, std::optional<FilePath> default_path,
                              std::optional<std::vector<FileFilter>> filters, std::optional<bool> directory);

// The web view's "script-dialog" signal, connected with the window as data:
// alert() and confirm() become native dialogs.
gboolean answer_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer window);

}  // namespace kx::shell

namespace kx {

// A filter object; its name defaults to "Files", its extensions to none.
template <>
struct ArgDecoder<shell::FileFilter> {
    static Result<shell::FileFilter> decode(const Json& value);
};

}  // namespace kx
