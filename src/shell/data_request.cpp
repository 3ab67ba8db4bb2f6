#include "shell/data_request.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "shell/app_origin.hpp"
#include "shell/data_answer.hpp"
#include "shell/scheme_response.hpp"

namespace kx::shell {

namespace {

// A request held while its answer is read. WebKit objects are released on
// the main thread only: when the job that finishes it is dropped on a worker
// (the window closed meanwhile), the main loop lets it go.
class HeldRequest {
public:
    explicit HeldRequest(WebKitURISchemeRequest* request)
        : request_(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request))) {}
    HeldRequest(const HeldRequest&) = delete;
    HeldRequest& operator=(const HeldRequest&) = delete;
    ~HeldRequest() {
        if (g_main_context_is_owner(g_main_context_default())) {
            g_object_unref(request_);
        } else {
            g_idle_add_full(
                G_PRIORITY_DEFAULT,
                [](gpointer request) {
                    g_object_unref(request);
                    return G_SOURCE_REMOVE;
                },
                request_, nullptr);
        }
    }
    WebKitURISchemeRequest* get() const { return request_; }

private:
    WebKitURISchemeRequest* request_;
};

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
    // Shared: the queues take copyable jobs.
    auto held = std::make_shared<HeldRequest>(request);
    tasks.post([&ctx, &main_thread, held = std::move(held), endpoint = endpoint_of(request)]() mutable {
        auto answer = std::make_shared<DataAnswer>(answer_data_request(ctx, std::move(endpoint)));
        main_thread.post([held = std::move(held), answer] { finish(held->get(), std::move(*answer)); });
    });
}

void refuse_data_request(WebKitURISchemeRequest* request) { finish(request, refused_data_request()); }

}  // namespace kx::shell
