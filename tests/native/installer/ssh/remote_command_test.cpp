/*
 * Covers the text handling around a remote command that needs no connection: quoting the command
 * for a login shell, checking and shaping what comes back, and parsing the address to connect to.
 * These are plain functions without shared state, so the tests are tables of inputs and results.
 * The same rules are seen at work over a real session in the SSH session tests.
 */
#include "installer/ssh/remote_command.hpp"

#include <gtest/gtest.h>

#include "installer/ssh/tcp_connect.hpp"

namespace kx::installer {
namespace {

// The command becomes one single-quoted argument, so a quote within it closes the string, adds a
// double-quoted quote and reopens it. An empty command still yields an argument, since -c needs
// one.
TEST(LoginShellCommand, QuotesSingleQuotes) {
    EXPECT_EQ(login_shell_command("uname -m"), "bash -lc 'uname -m'");
    EXPECT_EQ(login_shell_command("grep '^ID=' f"), R"(bash -lc 'grep '"'"'^ID='"'"' f')");
    EXPECT_EQ(login_shell_command(""), "bash -lc ''");
}

TEST(Utf8Check, AcceptsOnlyWellFormedText) {
    struct Case {
        std::string text;
        bool valid;
    };
    // Overlong forms, surrogates and values past U+10FFFF are refused although their bytes have
    // the right general shape. A NUL byte is valid text, and the explicit length keeps it from
    // ending the literal.
    const Case cases[] = {
        {"", true},
        {"plain ascii\n", true},
        {"Українська ñ €", true},
        {"\xF0\x9F\x98\x80", true},  // U+1F600
        {"\xF4\x8F\xBF\xBF", true},  // U+10FFFF
        {"\xFF", false},
        {"\xC0\xAF", false},          // overlong '/'
        {"\xE0\x80\xAF", false},      // overlong
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"abc\xE2\x82", false},       // truncated
        {"\xE2\x28\xA1", false},      // bad continuation
        {std::string("a\0b", 3), true},
    };
    for (const auto& c : cases) EXPECT_EQ(is_valid_utf8(c.text), c.valid) << testing::PrintToString(c.text);
}

// Standard error is shown, with the exit status in front, only if the command failed and printed
// nothing to standard output. A failure that prints nothing at all gives an empty text, just as a
// quiet success does.
TEST(CommandOutput, ShowsStandardErrorOnlyForAFailureWithoutOutput) {
    EXPECT_EQ(command_output(1, "", "oops\n"), "[exit 1] oops\n");
    EXPECT_EQ(command_output(127, "", "not found\n"), "[exit 127] not found\n");
    EXPECT_EQ(command_output(1, "partial\n", "oops\n"), "partial\n");
    EXPECT_EQ(command_output(0, "", "warning\n"), "");
    EXPECT_EQ(command_output(2, "", ""), "");
    EXPECT_EQ(command_output(0, "  kept as is \n", ""), "  kept as is \n");
}

TEST(TrimOutput, RemovesSurroundingWhiteSpaceOnly) {
    EXPECT_EQ(trim_output(" \t a b \r\n"), "a b");
    EXPECT_EQ(trim_output("\n\n"), "");
    EXPECT_EQ(trim_output(""), "");
}

TEST(SocketAddress, AcceptsLiteralAddressesOnly) {
    struct Case {
        std::string text;
        std::string ip;  // empty: refused
        Port port = 22;
    };
    // IPv6 needs brackets and IPv4 must not have them, otherwise the port could not be told from
    // the address. Port 0 parses, while 65536 is refused and not wrapped to 0. The last two texts
    // carry a NUL with an explicit length: a parser that stopped at the NUL would accept the
    // address in front of it.
    const Case cases[] = {
        {"127.0.0.1:22", "127.0.0.1"},
        {"[::1]:22", "::1"},
        {"[2001:db8::10]:2222", "2001:db8::10", 2222},
        {"[::ffff:10.0.0.1]:22", "::ffff:10.0.0.1"},
        {"127.0.0.1:0", "127.0.0.1", 0},
        {"127.0.0.1:65535", "127.0.0.1", 65535},
        {"127.0.0.1:65536", ""},
        {"[::1]:65536", ""},
        {"127.0.0.1:-1", ""},
        {"127.0.0.1:", ""},
        {"localhost:22", ""},
        {"example.com:22", ""},
        {"::1:22", ""},
        {"[127.0.0.1]:22", ""},
        {"1.2.3:22", ""},
        {"01.2.3.4:22", ""},
        {"256.1.1.1:22", ""},
        {" 127.0.0.1:22", ""},
        {"127.0.0.1:22:22", ""},
        {":22", ""},
        {"[]:22", ""},
        {std::string("127.0.0.1\0junk:22", 17), ""},
        {std::string("[::1\0x]:22", 10), ""},
    };
    for (const auto& c : cases) {
        auto parsed = parse_socket_address(c.text);
        if (c.ip.empty()) {
            ASSERT_FALSE(parsed.ok()) << c.text;
            EXPECT_EQ(parsed.error_text(), "invalid socket address syntax") << c.text;
        } else {
            ASSERT_TRUE(parsed.ok()) << c.text;
            EXPECT_EQ(parsed->ip, c.ip);
            EXPECT_EQ(parsed->port, c.port) << c.text;
        }
    }
}

}  // namespace
}  // namespace kx::installer
