/*
 * Starts libssh2 once per process and formats its failures as text.
 */
#include "installer/ssh/libssh2_handles.hpp"

#include <mutex>

namespace kx::installer {

void ensure_libssh2_initialised() {
    static std::once_flag once;
    std::call_once(once, [] { libssh2_init(0); });
}

std::string session_error(LIBSSH2_SESSION* session, int code) {
    char* message = nullptr;
    int length = 0;
    // With 0 as the last argument the message stays in the session's own buffer, so it is copied
    // below and must not be freed.
    libssh2_session_last_error(session, &message, &length, 0);
    std::string text = "[Session(" + std::to_string(code) + ")] ";
    if (message != nullptr) text.append(message, static_cast<std::size_t>(length));
    return text;
}

std::string session_error(LIBSSH2_SESSION* session) {
    return session_error(session, libssh2_session_last_errno(session));
}

}  // namespace kx::installer
