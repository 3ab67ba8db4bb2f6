// RAII owners of the libssh2 handles and of the TCP socket under a session,
// and the one way libssh2 failures become error texts.
#pragma once

#include <libssh2.h>
#include <libssh2_sftp.h>

#include <memory>
#include <string>

#include "core/app/unique_fd.hpp"

namespace kx::installer {

// libssh2_init, done once per process before the first session.
void ensure_libssh2_initialised();

struct Libssh2SessionFree {
    void operator()(LIBSSH2_SESSION* s) const { libssh2_session_free(s); }
};
struct Libssh2ChannelFree {
    void operator()(LIBSSH2_CHANNEL* c) const { libssh2_channel_free(c); }
};
struct Libssh2SftpShutdown {
    void operator()(LIBSSH2_SFTP* s) const { libssh2_sftp_shutdown(s); }
};
struct Libssh2SftpHandleClose {
    void operator()(LIBSSH2_SFTP_HANDLE* h) const { libssh2_sftp_close_handle(h); }
};
struct Libssh2KnownHostsFree {
    void operator()(LIBSSH2_KNOWNHOSTS* k) const { libssh2_knownhost_free(k); }
};

using SessionPtr = std::unique_ptr<LIBSSH2_SESSION, Libssh2SessionFree>;
using ChannelPtr = std::unique_ptr<LIBSSH2_CHANNEL, Libssh2ChannelFree>;
using SftpPtr = std::unique_ptr<LIBSSH2_SFTP, Libssh2SftpShutdown>;
using SftpHandlePtr = std::unique_ptr<LIBSSH2_SFTP_HANDLE, Libssh2SftpHandleClose>;
using KnownHostsPtr = std::unique_ptr<LIBSSH2_KNOWNHOSTS, Libssh2KnownHostsFree>;

// "[Session(code)] message": `code` is what the failed call returned, the
// message is the session's last error message.
std::string session_error(LIBSSH2_SESSION* session, int code);
// The same with the session's last error code, for calls that return a
// pointer.
std::string session_error(LIBSSH2_SESSION* session);

// The library's code and message for data that cannot be passed as a C string.
inline constexpr int kNulByteCode = -34;
inline constexpr const char* kNulByteMessage = "provided data contained a nul byte and could not be used as as string";

}  // namespace kx::installer
