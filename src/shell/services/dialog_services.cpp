/*
 * Shows GTK message boxes and file choosers and turns the user's choice into a result for the
 * page. The public functions fill in defaults for absent arguments and pass on to a few local
 * helpers, which block until the dialog is closed and so belong on the GTK main thread. The page's
 * alert() and confirm() go through the same message helpers. The decoder at the end builds, from
 * the page's JSON, the filters that the choosers take.
 */
#include "shell/services/dialog_services.hpp"

#include <cstring>

#include "core/app/glib_ptr.hpp"

namespace kx::shell {
namespace {

void show_message(GtkWindow* parent, const std::string& title, const std::string& text, GtkMessageType type) {
    // The text goes in as an argument of "%s" because this parameter is a printf format: a message
    // such as "50% done" would otherwise be read as a directive.
    auto* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, type, GTK_BUTTONS_OK, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    // Runs a nested main loop, so other main-loop sources can run before this returns. The dialog
    // stays alive after a response and has to be destroyed by hand.
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
}

bool ask_confirmation(GtkWindow* parent, const std::string& title, const std::string& text) {
    auto* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_OK_CANCEL, "%s",
                                          text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    // Closing the dialog without a button gives another response code, which counts as not
    // confirmed.
    const bool confirmed = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK;
    gtk_widget_destroy(dialog);
    return confirmed;
}

struct ChooserOptions {
    GtkFileChooserAction action;
    std::string title;
    std::string default_path;
    std::vector<FileFilter> filters;
};

// Runs one chooser for opening, saving or picking a folder, as `options.action` says, and gives
// the chosen path as a JSON string or null.
Json choose_file(GtkWindow* parent, const ChooserOptions& options) {
    const bool saving = options.action == GTK_FILE_CHOOSER_ACTION_SAVE;
    GObjectPtr<GtkFileChooserNative> chooser(
        gtk_file_chooser_native_new(options.title.c_str(), parent, options.action, nullptr, nullptr));
    auto* files = GTK_FILE_CHOOSER(chooser.get());
    if (saving) gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
    // For "/srv/docs/report.pdf" the chooser starts in "/srv/docs", and a save also proposes
    // "report.pdf". A bare "report.pdf" has the folder ".", which is skipped so that the chooser
    // picks its own starting folder while the name is still proposed.
    if (!options.default_path.empty()) {
        GCharPtr folder(g_path_get_dirname(options.default_path.c_str()));
        GCharPtr name(g_path_get_basename(options.default_path.c_str()));
        if (std::strcmp(folder.get(), ".") != 0) gtk_file_chooser_set_current_folder(files, folder.get());
        if (saving) gtk_file_chooser_set_current_name(files, name.get());
    }
    for (const auto& entry : options.filters) {
        auto* filter = gtk_file_filter_new();  // owned by the chooser once added
        gtk_file_filter_set_name(filter, entry.name.c_str());
        // Extensions come without the dot: "pdf" becomes the pattern "*.pdf".
        for (const auto& extension : entry.extensions) gtk_file_filter_add_pattern(filter, ("*." + extension).c_str());
        gtk_file_chooser_add_filter(files, filter);
    }
    if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser.get())) != GTK_RESPONSE_ACCEPT) return nullptr;
    // The file name is null when the selection has no local path; the page then gets null, the
    // same as after a cancel.
    GCharPtr path(gtk_file_chooser_get_filename(files));
    return path ? Json(path.get()) : Json(nullptr);
}

// An absent path becomes the empty text that choose_file() reads as no default.
std::string text_or_empty(const std::optional<FilePath>& path) { return path ? path->text() : std::string(); }

GtkMessageType message_type(const std::string& kind) {
    return kind == "error" ? GTK_MESSAGE_ERROR : kind == "warning" ? GTK_MESSAGE_WARNING : GTK_MESSAGE_INFO;
}

}  // namespace

Result<void> show_message_dialog(ShellContext& ctx, std::optional<std::string> title,
                                 std::optional<std::string> message, std::optional<std::string> kind) {
    show_message(ctx.window, title.value_or(kProgramTitle), message.value_or(""), message_type(kind.value_or("info")));
    return {};
}

Result<bool> show_confirm_dialog(ShellContext& ctx, std::optional<std::string> title,
                                 std::optional<std::string> message) {
    return ask_confirmation(ctx.window, title.value_or(kProgramTitle), message.value_or(""));
}

Result<Json> choose_save_file(ShellContext& ctx, std::optional<std::string> title, std::optional<FilePath> default_path,
                              std::optional<std::vector<FileFilter>> filters) {
    return choose_file(ctx.window, {GTK_FILE_CHOOSER_ACTION_SAVE, title.value_or("Save"), text_or_empty(default_path),
                                    filters.value_or(std::vector<FileFilter>{})});
}

Result<Json> choose_open_file(ShellContext& ctx, std::optional<std::string> title, std::optional<FilePath> default_path,
                              std::optional<std::vector<FileFilter>> filters, std::optional<bool> directory) {
    // An absent `directory` means files; only an explicit true switches to picking a folder.
    const auto action = directory.value_or(false) ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                  : GTK_FILE_CHOOSER_ACTION_OPEN;
    return choose_file(ctx.window, {action, title.value_or("Open"), text_or_empty(default_path),
                                    filters.value_or(std::vector<FileFilter>{})});
}

// TRUE tells WebKit that the dialog has been dealt with. FALSE leaves the other kinds, such as
// prompt(), to WebKit's own handling.
gboolean answer_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer window) {
    const std::string text = webkit_script_dialog_get_message(dialog);
    switch (webkit_script_dialog_get_dialog_type(dialog)) {
        case WEBKIT_SCRIPT_DIALOG_ALERT:
            show_message(GTK_WINDOW(window), kProgramTitle, text, GTK_MESSAGE_INFO);
            return TRUE;
        case WEBKIT_SCRIPT_DIALOG_CONFIRM:
            // The answer has to be set before returning, since the page's confirm() gets its value
            // from it.
            webkit_script_dialog_confirm_set_confirmed(dialog,
                                                       ask_confirmation(GTK_WINDOW(window), kProgramTitle, text));
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace kx::shell

namespace kx {

namespace {

// Decodes the member `key` into `into` when it is present and not null.
template <class T>
Status decode_member(const Json& object, const char* key, T& into) {
    // An absent or null member succeeds and leaves `into` as the caller set it, which is how
    // defaults survive. A failed decode leaves it alone too and returns the error.
    auto member = object.find(key);
    if (member == object.end() || member->is_null()) return {};
    auto decoded = decode_arg<T>(*member);
    if (!decoded) return decoded.error();
    into = std::move(decoded).value();
    return {};
}

}  // namespace

Result<shell::FileFilter> ArgDecoder<shell::FileFilter>::decode(const Json& value) {
    if (!value.is_object()) return invalid_type(value, "struct FileFilter");
    // The defaults are set first and overwritten by the members present: {"extensions": ["pdf"]}
    // gives the name "Files" with the one extension "pdf". The first member that fails to decode
    // ends the whole decode with its error.
    shell::FileFilter filter{"Files", {}};
    if (auto name = decode_member(value, "name", filter.name); !name) return name.error();
    if (auto extensions = decode_member(value, "extensions", filter.extensions); !extensions) return extensions.error();
    return filter;
}

}  // namespace kx
