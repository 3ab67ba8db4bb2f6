#include "installer/ssh/ssh_session.hpp"

#include <sys/socket.h>
#include <sys/stat.h>
#include <netinet/in.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "installer/installer_commands.hpp"
#include "installer/ssh/known_hosts.hpp"
#include "support/junk_peer.hpp"
#include "support/ssh_server.hpp"

namespace kx::installer {
namespace {

namespace fs = std::filesystem;
using test::ClientKey;
using test::SshServer;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

class SshChannelTest : public test::SshServerTest {
protected:
    SshTarget with_password(std::string password = SshServer::kPassword, std::string user = SshServer::kUser) {
        return {"127.0.0.1", server().port(), std::move(user), std::move(password), ""};
    }
    SshTarget with_password_on(Port port) { return {"127.0.0.1", port, SshServer::kUser, SshServer::kPassword, ""}; }
    SshTarget with_key(std::string key, std::string passphrase = "") {
        return {"127.0.0.1", server().port(), SshServer::kUser, std::move(passphrase), std::move(key)};
    }
    std::shared_ptr<SshSession> connect(const SshTarget& target) {
        auto session = connect_ssh(target);
        if (!session) ADD_FAILURE() << session.error_text();
        return session ? *session : nullptr;
    }
    std::string run(SshSession& session, const std::string& command) {
        auto output = run_remote(session, command);
        if (!output) ADD_FAILURE() << command << ": " << output.error_text();
        return output ? *output : std::string();
    }
    bool runtime_dir_is_empty() const { return fs::is_empty(runtime_dir_.path()); }
};

// The second search starts after the first newline, and the second newline is left out. With fewer
// than two newlines the search finds nothing and the whole text is returned.
std::string first_two_lines(const fs::path& file) {
    auto text = test::file_contents(file);
    auto end = text.find('\n', text.find('\n') + 1);
    return text.substr(0, end);
}

TEST_F(SshChannelTest, TestConnectionAnswersWithTheReleaseName) {
    auto answer =
        ssh_test_connection(ctx_.context, "127.0.0.1", server().port(), SshServer::kUser, SshServer::kPassword, "");
    ASSERT_TRUE(answer.ok()) << answer.error_text();
    EXPECT_EQ(*answer, first_two_lines("/etc/os-release"));
}

TEST_F(SshChannelTest, TestConnectionReportsTheConnectError) {
    auto answer = ssh_test_connection(ctx_.context, "127.0.0.1", server().port(), SshServer::kUser, "wrong", "");
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error_text(), "Password auth failed: [Session(-18)] Authentication failed (username/password)");
}

TEST_F(SshChannelTest, KeyAuthenticationAcceptsKeyTextAndKeyFiles) {
    struct Case {
        ClientKey key;
        bool as_text;
        std::string passphrase;
    };
    // The protected key is tried both as text and as a file, because the passphrase has to reach
    // the key on either path. The PEM key adds a second key type and format.
    const Case cases[] = {
        {ClientKey::Ed25519, true, ""},
        {ClientKey::Ed25519, false, ""},
        {ClientKey::Ed25519Protected, true, SshServer::kKeyPassphrase},
        {ClientKey::Ed25519Protected, false, SshServer::kKeyPassphrase},
        {ClientKey::EcdsaPem, true, ""},
    };
    // The log already holds what the server wrote before this test, so only what is added from
    // here on is searched.
    auto log_start = server().log().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(server().key_file(c.key).filename().string() + (c.as_text ? " as text" : " as file"));
        auto key = c.as_text ? server().key_text(c.key) : server().key_file(c.key).string();
        auto session = connect(with_key(key, c.passphrase));
        ASSERT_TRUE(session);
        EXPECT_EQ(run(*session, "whoami"), "kxtest\n");
        // The session is still open at this point, so the temporary key is gone once the login is
        // over and not only when the session ends.
        EXPECT_TRUE(runtime_dir_is_empty());
    }
    // The passphrase opened the key; it was never tried as a password.
    EXPECT_THAT(server().log().substr(log_start), Not(HasSubstr("password for")));
}

TEST_F(SshChannelTest, KeyFileIsUsedInPlace) {
    auto file = server().key_file(ClientKey::Ed25519);
    auto before = test::file_contents(file);
    ASSERT_TRUE(connect(with_key(file.string())));
    // The user's own file must survive the cleanup that removes temporary keys, with its content
    // unchanged.
    EXPECT_EQ(test::file_contents(file), before);
    EXPECT_TRUE(runtime_dir_is_empty());
}

TEST_F(SshChannelTest, RejectedKeysLeaveNoTemporaryFile) {
    struct Case {
        std::string key;
        std::string passphrase;
    };
    // The cases fail for different reasons: a key the server does not accept, a wrong or absent
    // passphrase, text that is no key, and a refused key given as a file. Their error codes
    // differ, so only the common start of the message is compared.
    const Case cases[] = {
        {server().key_text(ClientKey::Unauthorised), ""},
        {server().key_text(ClientKey::Ed25519Protected), "wrong passphrase"},
        {server().key_text(ClientKey::Ed25519Protected), ""},
        {"not a key at all", ""},
        {server().key_file(ClientKey::Unauthorised).string(), ""},
    };
    for (const auto& c : cases) {
        auto session = connect_ssh(with_key(c.key, c.passphrase));
        ASSERT_FALSE(session.ok());
        EXPECT_THAT(session.error_text(), StartsWith("Key auth failed: [Session(-"));
        EXPECT_TRUE(runtime_dir_is_empty());
    }
}

// Key text has to be written to a file before it can be used, so a missing folder ends the
// attempt. The error has no "Key auth failed" in front because authentication was never reached.
TEST_F(SshChannelTest, UnwritableKeyFolderFailsBeforeAuthentication) {
    test::ScopedEnv missing("XDG_RUNTIME_DIR", (appdata_.path() / "missing").string());
    auto session = connect_ssh(with_key(server().key_text(ClientKey::Ed25519)));
    ASSERT_FALSE(session.ok());
    EXPECT_EQ(session.error_text(), "Failed to write temp key: No such file or directory");
}

TEST_F(SshChannelTest, PasswordFailures) {
    struct Case {
        SshTarget target;
        std::string error;
    };
    const std::string nul_error =
        "Password auth failed: [Session(-34)] provided data contained a nul byte and could not be used as as string";
    // The explicit lengths, 18 and 7, keep the NUL inside the strings. Cut at the NUL, the user
    // name "kxtest" would be valid and the login would succeed, so the text must be refused and
    // not shortened. An empty password is still sent and is refused by the server like any wrong
    // one.
    const Case cases[] = {
        {with_password("wrong"), "Password auth failed: [Session(-18)] Authentication failed (username/password)"},
        {with_password(""), "Password auth failed: [Session(-18)] Authentication failed (username/password)"},
        {with_password(std::string("test pass\0'quoted'", 18)), nul_error},
        {with_password(SshServer::kPassword, std::string("kxtest\0", 7)), nul_error},
    };
    for (const auto& c : cases) {
        auto session = connect_ssh(c.target);
        ASSERT_FALSE(session.ok());
        EXPECT_EQ(session.error_text(), c.error);
    }
}

// No name lookup takes place: the address parser accepts literal addresses only, so even a name
// that would resolve to this server fails.
TEST_F(SshChannelTest, HostNamesAreRefusedBeforeAnyTraffic) {
    auto target = with_password();
    target.host = "localhost";
    auto session = connect_ssh(target);
    ASSERT_FALSE(session.ok());
    EXPECT_EQ(session.error_text(), "invalid socket address syntax");
}

TEST_F(SshChannelTest, ClosedPortFailsToConnect) {
    // A port bound but not listening refuses connections for as long as it is held.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed port asks the kernel for a free one, and getsockname reads back which it chose.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), length), 0);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    auto target = with_password();
    target.port = ntohs(address.sin_port);
    auto session = connect_ssh(target);
    ::close(fd);
    ASSERT_FALSE(session.ok());
    EXPECT_EQ(session.error_text(), "Connection failed: Connection refused");
}

TEST_F(SshChannelTest, BracketedIpv6AddressConnects) {
    auto target = with_password();
    // The brackets belong to the host value, because the port is appended to it before the address
    // is parsed. The known hosts entry uses the same bracketed form.
    target.host = "[::1]";
    auto session = connect(target);
    ASSERT_TRUE(session);
    EXPECT_EQ(run(*session, "whoami"), "kxtest\n");
    EXPECT_THAT(test::file_contents(known_hosts_file()),
                HasSubstr("[::1]:" + std::to_string(server().port()) + " ssh-ed25519 "));
}

TEST_F(SshChannelTest, FirstSightRecordsTheHostKeyInTheSettingsFolder) {
    ASSERT_TRUE(connect(with_password()));
    EXPECT_EQ(known_hosts_file(), appdata_.path() / ".korvane-admin-known-hosts");
    auto recorded = test::file_contents(known_hosts_file());
    EXPECT_THAT(recorded, StartsWith("[127.0.0.1]:" + std::to_string(server().port()) + " ssh-ed25519 "));
    // A second visit to a known host must leave the file as it is, without a repeated line.
    ASSERT_TRUE(connect(with_password()));
    EXPECT_EQ(test::file_contents(known_hosts_file()), recorded);
}

TEST_F(SshChannelTest, CorruptKnownHostsFileIsRefused) {
    // The stream is a temporary, so the file is written and closed before the connection is tried.
    // Treating an unreadable file as empty would make a changed host look new, so the login has to
    // stop instead.
    std::ofstream(known_hosts_file()) << "[127.0.0.1]:22\n";  // a host without a key
    auto session = connect_ssh(with_password());
    ASSERT_FALSE(session.ok());
    EXPECT_THAT(session.error_text(), StartsWith("Host key verification failed: cannot read "));
}

// Uses a server of its own, since replacing the host key would upset other tests that share the
// fixture's server. The first login records the old key, and the restart on the same port then
// presents another one for the same entry.
TEST(SshHostKeyTest, ChangedHostKeyIsRefusedBeforeCredentialsAreSent) {
    test::TempDir appdata;
    test::ScopedEnv env("APPDATA", appdata.path().string());
    SshServer server;
    SshTarget target{"127.0.0.1", server.port(), SshServer::kUser, SshServer::kPassword, ""};
    ASSERT_TRUE(connect_ssh(target).ok());

    server.restart_with_new_host_key();
    // The second attempt shows that the refused key was not recorded: if it had been, the host
    // would now be accepted.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto session = connect_ssh(target);
        ASSERT_FALSE(session.ok());
        EXPECT_EQ(session.error_text(),
                  "Host key verification failed: the host key of [127.0.0.1]:" + std::to_string(server.port()) +
                      " has changed since it was recorded in " + known_hosts_file().string() +
                      ". If the server was reinstalled, remove its line from that file.");
    }
    // The first login did use the password, so these checks rely on log() covering only the
    // restarted server.
    EXPECT_THAT(server.log(), Not(HasSubstr("password for")));
    EXPECT_THAT(server.log(), Not(HasSubstr("Accepted")));
}

// The commands pass through login-shell quoting and must arrive with their quotes, pipes and
// variables intact. The first becomes "single quoted it's" in the remote shell, and tr then turns
// the two spaces into underscores. The second expects the test machine to be Debian.
TEST_F(SshChannelTest, CommandsReachTheShellUnchanged) {
    auto session = connect(with_password());
    ASSERT_TRUE(session);
    EXPECT_EQ(run(*session, R"(echo 'single quoted' "it's" | tr ' ' '_')"), "single_quoted_it's\n");
    EXPECT_EQ(run(*session, "cat /etc/os-release | grep '^ID=' | cut -d'=' -f2"), "debian\n");
    // With -c and no further arguments $0 stays "bash", and login_shell is set by -l. Expanding $0
    // anywhere earlier would give another name.
    EXPECT_EQ(run(*session, "printf '%s' \"$0\" && shopt -q login_shell && echo ' login'"), "bash login\n");
    EXPECT_EQ(run(*session, "cat"), "");  // standard input is empty, not left open
}

TEST_F(SshChannelTest, ExitStatusShapesTheOutput) {
    auto session = connect(with_password());
    ASSERT_TRUE(session);
    struct Case {
        const char* command;
        const char* output;
    };
    // The exit status and both streams have to be collected from the channel before these rules
    // can apply, so the cases repeat them over a real session. Surrounding spaces in the output
    // are kept.
    const Case cases[] = {
        {"echo 'no such thing' >&2; exit 1", "[exit 1] no such thing\n"},
        {"echo partial; echo 'no such thing' >&2; exit 1", "partial\n"},
        {"echo warning >&2", ""},
        {"exit 3", ""},
        {"printf '  spaced  '", "  spaced  "},
    };
    for (const auto& c : cases) EXPECT_EQ(run(*session, c.command), c.output) << c.command;
}

TEST_F(SshChannelTest, LargeStandardErrorDoesNotStallTheCommand) {
    auto session = connect(with_password());
    ASSERT_TRUE(session);
    // More standard error than the channel window holds while standard
    // output is still open.
    auto output = run(*session, "head -c 8000000 /dev/zero | tr '\\0' e >&2; echo done");
    EXPECT_EQ(output, "done\n");
    // Without standard output the same amount of standard error becomes the result, behind the
    // nine characters of "[exit 2] ". The exact size shows that nothing was dropped while draining
    // it.
    auto failed = run(*session, "head -c 8000000 /dev/zero | tr '\\0' e >&2; exit 2");
    EXPECT_EQ(failed.size(), std::string("[exit 2] ").size() + 8000000);
}

TEST_F(SshChannelTest, OutputBeyondTheLimitFailsAndTheSessionGoesOn) {
    auto session = connect(with_password());
    ASSERT_TRUE(session);
    // Builds a command that prints the given number of bytes, with a redirection or separator
    // appended as it stands.
    auto print = [](std::size_t bytes, const char* stream) {
        return "head -c " + std::to_string(bytes) + " /dev/zero | tr '\\0' o" + stream;
    };
    struct Case {
        std::string command;
        bool fits;
    };
    // The limit itself still fits and one byte more does not. Both streams count towards the same
    // total: half the limit on standard output and half plus one on standard error come to 8388608
    // + 8388609 = 16777217 bytes, one over 16 MiB.
    const Case cases[] = {
        {print(kOutputLimit, ""), true},
        {print(kOutputLimit + 1, ""), false},
        {print(kOutputLimit + 1, " >&2; exit 1"), false},
        {print(kOutputLimit / 2, "; ") + print(kOutputLimit / 2 + 1, " >&2"), false},
        // A command that never stops printing is cut off, not waited for.
        {"yes", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        auto output = run_remote(*session, c.command);
        if (c.fits) {
            ASSERT_TRUE(output.ok()) << output.error_text();
            EXPECT_EQ(output->size(), kOutputLimit);
        } else {
            ASSERT_FALSE(output.ok());
            EXPECT_EQ(output.error_text(), "remote command output exceeded the limit of 16 MiB");
        }
        // Whatever was left unread must not leak into the next command, so its output has to be
        // exact.
        EXPECT_EQ(run(*session, "echo still here"), "still here\n");
    }
}

// The limit counts in milliseconds, so dividing by 1000 would give it in seconds and dividing by
// 100 gives ten times as many. For a limit of 500 the command would be "sleep 5". The error is the
// timeout code, the same one a silent host causes during the handshake.
TEST_F(SshChannelTest, CheckCommandsEndAtTheirLimit) {
    auto session = connect(with_password());
    ASSERT_TRUE(session);
    // The remote command would run for ten times the limit.
    auto output = run_remote(*session, "sleep " + std::to_string(kCheckCommandLimit.count() / 100));
    ASSERT_FALSE(output.ok());
    EXPECT_THAT(output.error_text(), StartsWith("[Session(-9)] "));
}

// A host that completes the TCP handshake and then never says a word.
class SilentHost {
public:
    SilentHost() {
        // Close-on-exec keeps programs started by the tests from inheriting the socket and holding
        // the port open.
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The kernel accepts connections into the backlog on its own.
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd_, 8) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen on loopback");
        port_ = ntohs(address.sin_port);
    }
    ~SilentHost() { ::close(fd_); }
    // The object owns its descriptor, and a copy would close it a second time.
    SilentHost(const SilentHost&) = delete;
    SilentHost& operator=(const SilentHost&) = delete;
    Port port() const { return port_; }

private:
    int fd_ = -1;
    // Chosen by the kernel and held in host byte order.
    Port port_ = 0;
};

TEST_F(SshChannelTest, SilentHostEndsBothChecksAtTheSetupLimit) {
    SilentHost host;
    using Check = std::function<Status()>;
    // The two commands return different result types, so each is reduced to a Status to share one
    // loop. Both have to give up during the handshake with the same error: the connection itself
    // succeeds, and only the time limit ends the wait.
    const std::pair<const char*, Check> checks[] = {
        {"ssh_test_connection",
         [&]() -> Status {
             auto r = ssh_test_connection(ctx_.context, "127.0.0.1", host.port(), SshServer::kUser,
                                          SshServer::kPassword, "");
             if (!r) return r.error();
             return {};
         }},
        {"ssh_validate_server",
         [&]() -> Status {
             auto r = ssh_validate_server(ctx_.context, "127.0.0.1", host.port(), SshServer::kUser,
                                          SshServer::kPassword, "");
             if (!r) return r.error();
             return {};
         }},
    };
    for (const auto& [name, check] : checks) {
        SCOPED_TRACE(name);
        auto done = check();
        ASSERT_FALSE(done.ok());
        EXPECT_EQ(done.error_text(), "SSH handshake failed: [Session(-9)] Timed out waiting on socket");
    }
}

TEST_F(SshChannelTest, JunkBeforeTheBannerEndsTheSetupAtItsDeadline) {
    // The peer talks far longer than the deadline and margin together.
    test::JunkPeer peer(std::chrono::seconds(30));
    constexpr auto kDeadline = std::chrono::seconds(2);
    const auto start = std::chrono::steady_clock::now();
    auto session = connect_ssh(with_password_on(peer.port()), kCheckCommandLimit, kDeadline);
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(session.ok());
    EXPECT_EQ(session.error_text(), "SSH handshake failed: [Session(-9)] Timed out waiting on socket");
    EXPECT_LT(took, kDeadline + std::chrono::seconds(6));
}

TEST_F(SshChannelTest, NonUtf8OutputFailsAndTheSessionGoesOn) {
    auto session = connect(with_password());
    ASSERT_TRUE(session);
    // Octal 377 is the byte 0xFF, which never occurs in UTF-8. The second command prints it to
    // standard error and fails, so the check has to cover that stream as well.
    for (const char* command : {"printf 'ok \\377'", "printf '\\377' >&2; exit 1"}) {
        auto output = run_remote(*session, command);
        ASSERT_FALSE(output.ok()) << command;
        EXPECT_EQ(output.error_text(), "stream did not contain valid UTF-8");
        EXPECT_EQ(run(*session, "echo still here"), "still here\n");
    }
}

TEST_F(SshChannelTest, CommandsOnOneSessionNeverOverlap) {
    auto session = connect(with_password());
    ASSERT_TRUE(session);
    // The threads share one session, so run_remote has to take them one at a time. Each thread
    // writes only its own element of outputs, which has its full size before the first thread
    // starts and is read after the last has been joined, so the vector needs no lock.
    std::vector<std::thread> threads;
    std::vector<std::string> outputs(4);
    for (std::size_t i = 0; i < outputs.size(); ++i)
        threads.emplace_back([&, i] { outputs[i] = run(*session, "echo " + std::to_string(i)); });
    for (auto& t : threads) t.join();
    for (std::size_t i = 0; i < outputs.size(); ++i) EXPECT_EQ(outputs[i], std::to_string(i) + "\n");
}

TEST_F(SshChannelTest, RemoteFilesGetTheirModeFromTheStart) {
    auto session = connect(with_password());
    ASSERT_TRUE(session);
    // Writes through the session and then looks at the file directly, which works because the
    // server's home folder is on this machine. The mask keeps the permission and special bits and
    // drops the file type.
    auto check = [&](const std::string& name, const std::string& content, int mode) {
        auto path = (server().home() / name).string();
        auto written = write_remote_file(*session, path, content, mode);
        ASSERT_TRUE(written.ok()) << written.error_text();
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, static_cast<unsigned>(mode)) << name;
        EXPECT_EQ(test::file_contents(path), content);
    };
    check(".env", "SECRET=1\n", 0600);
    check("update.sh", "#!/bin/bash\n", 0755);
    // Replacing a file that was more open and longer.
    run(*session, "printf 'old content, longer than the new\\n' > replaced && chmod 666 replaced");
    // The shorter content must leave no tail of the old text behind, and the open mode 666 must
    // not carry over to a file that may hold secrets.
    check("replaced", "new\n", 0600);
}

// Writing through the link would put the secret into a file chosen by whoever planted it and would
// change that file's mode. The link must therefore become a regular file of its own, while its
// former target keeps both its content and its mode.
TEST_F(SshChannelTest, RemoteFileWriteReplacesALinkWithoutFollowingIt) {
    auto session = connect(with_password());
    ASSERT_TRUE(session);
    const fs::path elsewhere = server().home() / "elsewhere";
    const fs::path link = server().home() / "planted";
    // The -f and -n options replace an earlier link of that name, so the setup gives the same
    // result when it is repeated.
    run(*session, "printf 'not yours\\n' > elsewhere && chmod 644 elsewhere && ln -sfn elsewhere planted");
    auto written = write_remote_file(*session, link.string(), "SECRET=1\n", 0600);
    ASSERT_TRUE(written.ok()) << written.error_text();
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(test::file_contents(link), "SECRET=1\n");
    EXPECT_EQ(test::file_contents(elsewhere), "not yours\n");
    struct stat info {};
    ASSERT_EQ(::stat(elsewhere.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST_F(SshChannelTest, RemoteFileWriteFailureIsReported) {
    auto session = connect(with_password());
    ASSERT_TRUE(session);
    // The missing folder is not created on the way. The error names the full remote path, and the
    // text after the code is left open.
    auto written = write_remote_file(*session, "/no/such/folder/.env", "x", 0600);
    ASSERT_FALSE(written.ok());
    EXPECT_THAT(written.error_text(), StartsWith("SFTP write of /no/such/folder/.env failed: [Session(-31)]"));
}

}  // namespace
}  // namespace kx::installer
