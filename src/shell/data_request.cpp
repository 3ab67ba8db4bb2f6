#include "shell/data_request.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "core/app/glib_ptr.hpp"
#include "shell/app_origin.hpp"
#include "shell/data_answer.hpp"
#include "shell/scheme_response.hpp"

namespace kx::shell {

namespace {

void finish(WebKitURISchemeRequest* request, DataAnswer answer) {
    finish_scheme_request(request, answer.status, answer.content_type, std::move(answer.body));
}

// The server endpoint the request's address names: what follows the data
// path, query included.
std::string endpoint_of(WebKitURISchemeRequest* request) {
    const std::string_view uri = webkit_uri_scheme_request_get_uri(request);
    const std::string_view rest = uri.substr(kAppOrigin.size() + kDataPath.size());
    return std::string(rest.substr(0, rest.find('#')));
}

}  // namespace

void serve_data_request(WebKitURISchemeRequest* request, CommandContext& ctx, TaskPool& tasks,
                        MainThreadQueue& main_thread) {
    auto held = GObjectPtr<WebKitURISchemeRequest>::retain(request);
    tasks.post([&ctx, &main_thread, held = std::move(held), endpoint = endpoint_of(request)]() mutable {
        // Shared: the main thread's queue takes copyable jobs.
        auto answer = std::make_shared<DataAnswer>(answer_data_request(ctx, std::move(endpoint)));
        main_thread.post([held = std::move(held), answer] { finish(held.get(), std::move(*answer)); });
    });
}

void refuse_data_request(WebKitURISchemeRequest* request) { finish(request, refused_data_request()); }

}  // namespace kx::shell
