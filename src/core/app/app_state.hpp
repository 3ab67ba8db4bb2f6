// The one record shared by every command: saved connection, session token and
// pinned server certificate, behind a single lock.
//
// The lock poisons like a Rust mutex: if a holder throws while inside, the
// fields may be half-updated, so every later access fails with a fixed text
// instead of reading them.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "core/app/result.hpp"
#include "core/settings/connection_config.hpp"

namespace kx {

inline constexpr const char* kPoisonedLockText = "poisoned lock: another task failed inside";

struct AppStateFields {
    std::optional<settings::ConnectionConfig> config;
    std::optional<std::string> token;
    std::optional<std::string> server_pin;  // PEM text
    // Set instead of server_pin when a stored pin cannot be opened: every
    // call to the server then fails with this text rather than trusting any
    // certificate.
    std::optional<std::string> server_pin_error{};
    // Why a saved connection could not be opened at start, if one could not:
    // the console then starts as if none were saved and says why.
    std::optional<std::string> config_error{};
};

class AppState {
public:
    explicit AppState(AppStateFields initial = {}) : fields_(std::move(initial)) {}
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    // Runs `fn(fields)` under the lock and returns its value. Keep `fn` to a
    // short copy in or out: never network or file work.
    template <class Fn>
    auto with(Fn&& fn) -> Result<std::invoke_result_t<Fn, AppStateFields&>> {
        using R = std::invoke_result_t<Fn, AppStateFields&>;
        std::lock_guard lock(mutex_);
        if (poisoned_) return fail(ErrorCode::Internal, kPoisonedLockText);
        try {
            if constexpr (std::is_void_v<R>) {
                fn(fields_);
                return {};
            } else {
                return fn(fields_);
            }
        } catch (...) {
            poisoned_ = true;
            throw;
        }
    }

    Result<AppStateFields> snapshot() {
        return with([](AppStateFields& f) { return f; });
    }

private:
    std::mutex mutex_;
    bool poisoned_ = false;
    AppStateFields fields_;
};

}  // namespace kx
