// RAII owners of the libssh2 handles and of the TCP socket under a session,
// and the one way libssh2 failures become error texts.
#pragma once

#include <libssh2.h>
#include <libssh2_sftp.h>

#include <string>

#include "core/app/unique_fd.hpp"
#include "core/util/owned.hpp"

namespace kx::installer {

// libssh2_init, done once per process before the first session.
void ensure_libssh2_initialised();

using SessionPtr = util::Owned<LIBSSH2_SESSION, libssh2_session_free>;
using ChannelPtr = util::Owned<LIBSSH2_CHANNEL, libssh2_channel_free>;
using SftpPtr = util::Owned<LIBSSH2_SFTP, libssh2_sftp_shutdown>;
using SftpHandlePtr = util::Owned<LIBSSH2_SFTP_HANDLE, libssh2_sftp_close_handle>;
using KnownHostsPtr = util::Owned<LIBSSH2_KNOWNHOSTS, libssh2_knownhost_free>;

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
