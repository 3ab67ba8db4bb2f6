#include "installer/ssh/ssh_session.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <optional>
#include <utility>

#include "installer/ssh/known_hosts.hpp"
#include "installer/ssh/libssh2_handles.hpp"
#include "installer/ssh/remote_command.hpp"
#include "installer/ssh/tcp_connect.hpp"
#include "installer/ssh/temp_key_file.hpp"

namespace kx::installer {

using std::chrono::milliseconds;

namespace {

// The session's receive function. libssh2 reads the banner a byte per call
// and gives control back only when the socket runs dry, so a peer that keeps
// sending would hold the set-up for as long as it sends. Once the deadline
// in the session's abstract slot has passed, every read would block; the
// wait that follows then ends the set-up.
LIBSSH2_RECV_FUNC(receive_before_deadline) {
    const auto* deadline = static_cast<const Deadline*>(*abstract);
    if (std::chrono::steady_clock::now() >= *deadline) return -EAGAIN;
    ssize_t n = ::recv(socket, buffer, length, flags);
    return n < 0 ? -errno : n;
}

// Bounds every blocking libssh2 call that follows, each on its own.
void set_call_limit(LIBSSH2_SESSION* s, milliseconds limit) {
    // libssh2 counts in milliseconds and takes 0 as no limit at all.
    libssh2_session_set_timeout(s, static_cast<long>(limit.count()));
}

}  // namespace

// The socket and the libssh2 session on it. Every libssh2 call on the session
// is made through `locked`, so calls never overlap.
//
// The set-up (handshake and authentication) runs non-blocking: each call is
// repeated with a poll on the socket in between, against one deadline for all
// of it. Once set up, calls block, each for at most the command limit.
class SshSession {
public:
    SshSession(UniqueFd socket, SessionPtr session, Deadline setup_deadline, milliseconds command_limit)
        : socket_(std::move(socket)),
          session_(std::move(session)),
          receive_deadline_(setup_deadline),
          command_limit_(command_limit) {
        *libssh2_session_abstract(session_.get()) = &receive_deadline_;
        libssh2_session_callback_set(session_.get(), LIBSSH2_CALLBACK_RECV,
                                     reinterpret_cast<void*>(&receive_before_deadline));
        libssh2_session_set_blocking(session_.get(), 0);
    }
    SshSession(const SshSession&) = delete;
    SshSession& operator=(const SshSession&) = delete;
    ~SshSession() {
        std::lock_guard lock(mutex_);
        if (handshaken_) libssh2_session_disconnect(session_.get(), "closing");
    }

    // Runs `fn` with the raw session under the mutex. The mutex is not recursive, so `fn` must not
    // call locked, run_remote or write_remote_file on the same session; the accessors below take
    // no lock and may be used inside it.
    template <class Fn>
    auto locked(Fn&& fn) {
        std::lock_guard lock(mutex_);
        return fn(session_.get());
    }

    void mark_handshaken() { handshaken_ = true; }
    int socket() const { return socket_.get(); }
    Deadline setup_deadline() const { return receive_deadline_; }
    milliseconds command_limit() const { return command_limit_; }

    void end_setup() {
        std::lock_guard lock(mutex_);
        receive_deadline_ = Deadline::max();
        libssh2_session_set_blocking(session_.get(), 1);
        set_call_limit(session_.get(), command_limit_);
    }

private:
    std::mutex mutex_;
    UniqueFd socket_;  // declared before the session so it is closed after it
    SessionPtr session_;
    Deadline receive_deadline_;  // read by receive_before_deadline
    // Used twice: as libssh2's limit on each blocking call after login, and as the span from which
    // run_remote computes a command's deadline.
    milliseconds command_limit_;
    bool handshaken_ = false;
};

namespace {

Result<std::shared_ptr<SshSession>> start_session(UniqueFd socket, Deadline setup_deadline,
                                                  milliseconds command_limit) {
    ensure_libssh2_initialised();
    SessionPtr raw(libssh2_session_init());
    if (!raw) return fail("[Session(" + std::to_string(LIBSSH2_ERROR_ALLOC) + ")] Unable to create an SSH session");
    auto session = std::make_shared<SshSession>(std::move(socket), std::move(raw), setup_deadline, command_limit);
    return session;
}

// Waits until the socket is ready in the direction libssh2 is blocked on,
// at most until `deadline`. Returns 0, or LIBSSH2_ERROR_TIMEOUT with the
// session's last error set.
int wait_socket(LIBSSH2_SESSION* s, int socket, Deadline deadline) {
    int directions = libssh2_session_block_directions(s);
    pollfd pfd{socket, 0, 0};
    if (directions & LIBSSH2_SESSION_BLOCK_INBOUND) pfd.events |= POLLIN;
    if (directions & LIBSSH2_SESSION_BLOCK_OUTBOUND) pfd.events |= POLLOUT;
    if (pfd.events == 0) pfd.events = POLLIN;
    int ready = 0;
    do {
        auto left = time_left(deadline);
        if (left.count() <= 0) break;
        ready = ::poll(&pfd, 1, static_cast<int>(left.count()));
    } while (ready < 0 && errno == EINTR);
    if (ready > 0) return 0;
    return libssh2_session_set_last_error(s, LIBSSH2_ERROR_TIMEOUT, "Timed out waiting on socket");
}

// Repeats a non-blocking set-up call until it completes, waiting for the
// socket in between, until the set-up deadline. Returns the call's result or
// LIBSSH2_ERROR_TIMEOUT.
template <class Call>
int until_complete(SshSession& session, LIBSSH2_SESSION* s, Call&& call) {
    for (;;) {
        int rc = call();
        if (rc != LIBSSH2_ERROR_EAGAIN) return rc;
        if (int waited = wait_socket(s, session.socket(), session.setup_deadline()); waited != 0) return waited;
    }
}

Status handshake(SshSession& session) {
    return session.locked([&](LIBSSH2_SESSION* s) -> Status {
        if (int rc = until_complete(session, s, [&] { return libssh2_session_handshake(s, session.socket()); });
            rc != 0)
            return fail("SSH handshake failed: " + session_error(s, rc));
        session.mark_handshaken();
        return {};
    });
}

// A value that libssh2 takes as a C string; NUL bytes cannot be passed.
Status check_c_string(const std::string& value, const char* prefix) {
    if (value.find('\0') != std::string::npos)
        return fail(std::string(prefix) + "[Session(" + std::to_string(kNulByteCode) + ")] " + kNulByteMessage);
    return {};
}

// Tells a path from key text, since the private key field may hold either. The NUL check comes
// first because stat would see only the part before the NUL.
bool is_existing_path(const std::string& text) {
    struct stat info {};
    return text.find('\0') == std::string::npos && ::stat(text.c_str(), &info) == 0;
}

Status authenticate_with_key(SshSession& session, LIBSSH2_SESSION* s, const SshTarget& target) {
    constexpr const char* prefix = "Key auth failed: ";
    std::optional<TempKeyFile> temp_key;  // removed when this function returns
    std::string key_path = target.private_key;
    if (!is_existing_path(target.private_key)) {
        auto written = TempKeyFile::write(target.private_key);
        if (!written) return written.error();
        temp_key.emplace(std::move(written).value());
        key_path = temp_key->path().string();
    }
    if (auto ok = check_c_string(target.username, prefix); !ok) return ok;
    if (auto ok = check_c_string(target.password, prefix); !ok) return ok;
    int rc = until_complete(session, s, [&] {
        return libssh2_userauth_publickey_fromfile_ex(
            s, target.username.c_str(), static_cast<unsigned>(target.username.size()), nullptr, key_path.c_str(),
            target.password.empty() ? nullptr : target.password.c_str());
    });
    if (rc != 0) return fail(prefix + session_error(s, rc));
    return {};
}

Status authenticate_with_password(SshSession& session, LIBSSH2_SESSION* s, const SshTarget& target) {
    constexpr const char* prefix = "Password auth failed: ";
    if (auto ok = check_c_string(target.username, prefix); !ok) return ok;
    if (auto ok = check_c_string(target.password, prefix); !ok) return ok;
    int rc = until_complete(session, s, [&] {
        return libssh2_userauth_password_ex(s, target.username.c_str(), static_cast<unsigned>(target.username.size()),
                                            target.password.c_str(), static_cast<unsigned>(target.password.size()),
                                            nullptr);
    });
    if (rc != 0) return fail(prefix + session_error(s, rc));
    return {};
}

Status authenticate(SshSession& session, const SshTarget& target) {
    return session.locked([&](LIBSSH2_SESSION* s) -> Status {
        auto done = target.private_key.empty() ? authenticate_with_password(session, s, target)
                                               : authenticate_with_key(session, s, target);
        if (!done) return done;
        if (!libssh2_userauth_authenticated(s)) return fail("Authentication failed. Check credentials.");
        return {};
    });
}

struct CommandStreams {
    std::string out;
    std::string err;
};

// Reads standard output and standard error to their ends, together at most
// kOutputLimit bytes, until `deadline`. Both are drained as data arrives, so
// a command that writes much to one stream cannot stall on a full channel
// window while the other is being read.
Result<CommandStreams> read_streams(LIBSSH2_SESSION* s, LIBSSH2_CHANNEL* channel, int socket, Deadline deadline) {
    libssh2_session_set_blocking(s, 0);
    struct RestoreBlocking {
        LIBSSH2_SESSION* s;
        ~RestoreBlocking() { libssh2_session_set_blocking(s, 1); }
    } restore{s};

    CommandStreams streams;
    std::string* texts[2] = {&streams.out, &streams.err};
    bool ended[2] = {false, false};
    char buffer[16384];
    while (!ended[0] || !ended[1]) {
        bool idle = true;
        for (int stream : {0, SSH_EXTENDED_DATA_STDERR}) {
            if (ended[stream]) continue;
            ssize_t n = libssh2_channel_read_ex(channel, stream, buffer, sizeof buffer);
            if (n == LIBSSH2_ERROR_EAGAIN) continue;
            if (n < 0) return fail(session_error(s, static_cast<int>(n)));
            idle = false;
            // 0 without EOF only means that libssh2 handled other traffic.
            if (n > 0) {
                if (streams.out.size() + streams.err.size() + static_cast<std::size_t>(n) > kOutputLimit)
                    return fail(kOutputTooLarge);
                texts[stream]->append(buffer, static_cast<std::size_t>(n));
            } else if (libssh2_channel_eof(channel)) {
                ended[stream] = true;
            }
        }
        if (idle)
            if (int rc = wait_socket(s, socket, deadline); rc != 0) return fail(session_error(s, rc));
    }
    if (!is_valid_utf8(streams.out) || !is_valid_utf8(streams.err)) return fail(kInvalidUtf8);
    return streams;
}

}  // namespace

Result<std::shared_ptr<SshSession>> connect_ssh(const SshTarget& target, milliseconds command_limit,
                                                milliseconds setup_limit) {
    auto address = parse_socket_address(target.host + ":" + std::to_string(target.port));
    if (!address) return address.error();
    const Deadline setup_deadline = std::chrono::steady_clock::now() + setup_limit;
    auto socket = connect_tcp(*address, setup_deadline, command_limit);
    if (!socket) return socket.error();
    auto session = start_session(std::move(socket).value(), setup_deadline, command_limit);
    if (!session) return session;
    if (auto ok = handshake(**session); !ok) return ok.error();
    auto host_key =
        (*session)->locked([&](LIBSSH2_SESSION* s) { return verify_host_key(s, address->ip, address->port); });
    if (!host_key) return host_key.error();
    if (auto ok = authenticate(**session, target); !ok) return ok.error();
    (*session)->end_setup();
    return session;
}

// Runs one command in a channel of its own and returns its text. A nonzero exit status is not an
// error result: command_output folds it into the text. Errors come from the connection, the limits
// or invalid UTF-8.
Result<std::string> run_remote(SshSession& session, const std::string& command) {
    return session.locked([&](LIBSSH2_SESSION* s) -> Result<std::string> {
        // Taken once the mutex is held, so time spent waiting for another command on the session
        // does not count against this one.
        const Deadline deadline = std::chrono::steady_clock::now() + session.command_limit();
        ChannelPtr channel(libssh2_channel_open_session(s));
        if (!channel) return fail(session_error(s));
        std::string line = login_shell_command(command);
        if (int rc = libssh2_channel_process_startup(channel.get(), "exec", 4, line.data(),
                                                     static_cast<unsigned>(line.size()));
            rc != 0)
            return fail(session_error(s, rc));
        // The command gets an empty standard input rather than one that never ends.
        if (int rc = libssh2_channel_send_eof(channel.get()); rc != 0) return fail(session_error(s, rc));
        auto streams = read_streams(s, channel.get(), session.socket(), deadline);
        if (!streams) return streams.error();
        // Has to follow the reading, since libssh2 requires the remote EOF first. The exit status
        // is asked for only after the close, when the server has had its chance to send it.
        if (int rc = libssh2_channel_wait_closed(channel.get()); rc != 0) return fail(session_error(s, rc));
        return command_output(libssh2_channel_get_exit_status(channel.get()), std::move(streams->out), streams->err);
    });
}

// Replaces a remote file with `content` under exactly `mode`. Each SFTP call is bounded by the
// session's per-call limit, with no deadline over the whole transfer. Empty content skips the
// write loop and leaves an empty file.
Status write_remote_file(SshSession& session, const std::string& path, const std::string& content, int mode) {
    return session.locked([&](LIBSSH2_SESSION* s) -> Status {
        auto failed = [&](const std::string& cause) { return fail("SFTP write of " + path + " failed: " + cause); };
        // Declared before the file handle, so that on an early return the handle is closed before
        // the SFTP channel shuts down.
        SftpPtr sftp(libssh2_sftp_init(s));
        if (!sftp) return failed(session_error(s));
        auto sftp_error = [&] {
            return session_error(s) + " (SFTP status " + std::to_string(libssh2_sftp_last_error(sftp.get())) + ")";
        };
        // The old entry is unlinked (a symbolic link itself, never what it
        // points at) and the file created anew, exclusively: whatever appears
        // at the path in between makes the open fail instead of being
        // followed. A missing old entry is no failure; the open decides.
        libssh2_sftp_unlink_ex(sftp.get(), path.data(), static_cast<unsigned>(path.size()));
        SftpHandlePtr file(libssh2_sftp_open_ex(sftp.get(), path.data(), static_cast<unsigned>(path.size()),
                                                LIBSSH2_FXF_WRITE | LIBSSH2_FXF_CREAT | LIBSSH2_FXF_EXCL, mode,
                                                LIBSSH2_SFTP_OPENFILE));
        if (!file) return failed(sftp_error());
        // The server's umask may have narrowed the mode: set it exactly
        // before the first byte is written.
        LIBSSH2_SFTP_ATTRIBUTES attributes{};
        attributes.flags = LIBSSH2_SFTP_ATTR_PERMISSIONS;
        attributes.permissions = static_cast<unsigned long>(mode);
        if (libssh2_sftp_fsetstat(file.get(), &attributes) != 0) return failed(sftp_error());
        std::size_t done = 0;
        while (done < content.size()) {
            // One call may accept only part of the data: if 30000 of 100000 bytes are taken, the
            // next call starts at offset 30000 with 70000 left.
            ssize_t n = libssh2_sftp_write(file.get(), content.data() + done, content.size() - done);
            if (n < 0) return failed(sftp_error());
            done += static_cast<std::size_t>(n);
        }
        // Closed by hand because the deleter would discard the result, and a server may report a
        // failed write only at this point. release() prevents a second close.
        if (libssh2_sftp_close_handle(file.release()) != 0) return failed(sftp_error());
        return {};
    });
}

}  // namespace kx::installer
