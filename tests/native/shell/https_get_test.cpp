/*
 * Runs updater::https_get against a live TLS server on loopback and compares the body or the exact
 * error text. The fixture saves the server's self-signed certificate to a file and passes it as an
 * extra CA, without which the handshake would fail.
 */
#include "shell/updater/https_get.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/https_test_server.hpp"
#include "support/temp_dir.hpp"

namespace kx::test {
namespace {

using ::testing::StartsWith;

class HttpsGetTest : public ::testing::Test {
protected:
    HttpsGetTest() { write_file(ca_file, server.certificate_pem()); }

    Result<std::string> get(const std::string& path, std::size_t max_bytes = 1000) {
        return updater::https_get({.url = server.origin() + path, .extra_ca_file = ca_file, .max_bytes = max_bytes});
    }

    HttpsTestServer server;
    TempDir dir;
    // Built from dir, so it must stay declared after it.
    std::filesystem::path ca_file = dir.path() / "ca.pem";
};

TEST_F(HttpsGetTest, AnswersTheBodyOfA200) {
    server.set("/a", {.body = "hello"});
    auto body = get("/a");
    ASSERT_TRUE(body.ok()) << body.error_text();
    EXPECT_EQ(*body, "hello");
}

TEST_F(HttpsGetTest, OnlyA200Counts) {
    // A redirect is not followed: every file must be served where it is named.
    server.set("/moved", {.status = 301, .body = "elsewhere"});
    EXPECT_EQ(get("/moved").error_text(), "HTTP 301");
    EXPECT_EQ(get("/missing").error_text(), "HTTP 404");
}

TEST_F(HttpsGetTest, RefusesAnswersOverTheLimit) {
    std::string big(2000, 'x');
    server.set("/announced", {.body = big});
    // Without a Content-Length the excess shows only while the body arrives, so this covers a
    // different path from the announced case.
    server.set("/streamed", {.body = big, .announce_length = false});
    EXPECT_EQ(get("/announced").error_text(), "the answer is larger than 1000 bytes");
    EXPECT_EQ(get("/streamed").error_text(), "the answer is larger than 1000 bytes");
    // The limit is inclusive: 2000 bytes pass a limit of 2000.
    EXPECT_TRUE(get("/streamed", 2000).ok());
}

TEST_F(HttpsGetTest, SpeaksHttpsOnly) {
    auto body = updater::https_get({.url = "http" + server.origin().substr(5) + "/a", .max_bytes = 1000});
    ASSERT_FALSE(body.ok());
    EXPECT_EQ(body.error_text(), "Protocol \"http\" not supported or disabled in libcurl");
    EXPECT_EQ(server.hits("/a"), 0);
}

}  // namespace
}  // namespace kx::test
