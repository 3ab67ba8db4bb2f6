// Serving data requests (see data_answer.hpp) on the program's URI scheme.
#pragma once

#include <webkit2/webkit2.h>

#include "core/app/command_registry.hpp"
#include "core/app/task_pool.hpp"
#include "shell/main_thread.hpp"

namespace kx::shell {

// Reads the answer on the task pool and finishes `request` with it on the
// main thread; the caller has checked that the page may make the request.
void serve_data_request(WebKitURISchemeRequest* request, CommandContext& ctx, TaskPool& tasks,
                        MainThreadQueue& main_thread);

// Finishes `request` as refused, at once.
void refuse_data_request(WebKitURISchemeRequest* request);

}  // namespace kx::shell
