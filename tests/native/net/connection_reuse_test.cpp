// Calls to the same server reuse the kept connection, and only while that is
// safe: against real TLS servers on loopback that count their connections.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "core/net/https.hpp"
#include "support/https_test_server.hpp"

namespace kx::test {
namespace {

using net::HttpsRequest;
using net::Trust;

Result<net::HttpsResponse> get(const std::string& url, Trust trust) {
    return net::https_exchange({.url = url, .trust = std::move(trust), .max_bytes = 1000});
}

class ConnectionReuseTest : public ::testing::Test {
protected:
    ConnectionReuseTest() { server.set("/ping", {.body = "pong"}); }
    ~ConnectionReuseTest() override { net::drop_connections(); }

    Result<net::HttpsResponse> call() {
        return get(server.origin() + "/ping", Trust::pinned(server.certificate_pem()));
    }

    HttpsTestServer server{"IP:127.0.0.1", {.keep_alive = true}};
};

// Between a first and a last call with the server's pin: what happens, and how
// many connections the server has accepted at the end.
struct BetweenCase {
    const char* name;
    std::function<void(const HttpsTestServer&)> between;
    int accepts;
};
void PrintTo(const BetweenCase& c, std::ostream* out) { *out << c.name; }

class BetweenCallsTest : public ConnectionReuseTest, public ::testing::WithParamInterface<BetweenCase> {};

TEST_P(BetweenCallsTest, ConnectsAgainOnlyWhenTheKeptConnectionsWereDropped) {
    auto first = call();
    ASSERT_TRUE(first.ok()) << first.error_text();
    GetParam().between(server);
    auto last = call();
    ASSERT_TRUE(last.ok()) << last.error_text();
    EXPECT_EQ(last->body, "pong");
    EXPECT_EQ(server.accepts(), GetParam().accepts);
    EXPECT_EQ(server.hits("/ping"), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BetweenCallsTest,
    ::testing::Values(BetweenCase{"Nothing", [](const HttpsTestServer&) {}, 1},
                      BetweenCase{"DroppedAsAtSignOut", [](const HttpsTestServer&) { net::drop_connections(); }, 2},
                      // The other pin is refused on a connection of its own (the second
                      // accept); the pin changing drops the first pin's connection.
                      BetweenCase{"AnotherPinMeanwhile",
                                  [](const HttpsTestServer& s) {
                                      HttpsTestServer other;
                                      auto refused = get(s.origin() + "/other", Trust::pinned(other.certificate_pem()));
                                      EXPECT_FALSE(refused.ok());
                                  },
                                  3},
                      BetweenCase{"AnotherServerMeanwhile",
                                  [](const HttpsTestServer&) {
                                      HttpsTestServer other("IP:127.0.0.1", {.keep_alive = true});
                                      other.set("/ping", {.body = "other"});
                                      auto answered =
                                          get(other.origin() + "/ping", Trust::pinned(other.certificate_pem()));
                                      EXPECT_TRUE(answered.ok() && answered->body == "other");
                                  },
                                  1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConnectionReuseTest, AServerWithAnotherCertificateTakingOverTheAddressIsRefused) {
    auto first = std::make_unique<HttpsTestServer>("IP:127.0.0.1", Serving{.keep_alive = true});
    first->set("/ping", {.body = "pong"});
    const std::string url = first->origin() + "/ping";
    const std::string pin = first->certificate_pem();
    auto answered = get(url, Trust::pinned(pin));
    ASSERT_TRUE(answered.ok()) << answered.error_text();

    // The first server goes away with the connection it kept open; another
    // one with its own certificate listens on the same address.
    const unsigned short port = first->port();
    first.reset();
    HttpsTestServer impostor("IP:127.0.0.1", {.keep_alive = true, .port = port});
    impostor.set("/ping", {.body = "impostor"});

    auto refused = get(url, Trust::pinned(pin));
    EXPECT_FALSE(refused.ok()) << refused->body;
    EXPECT_EQ(impostor.accepts(), 1);
    EXPECT_EQ(impostor.hits("/ping"), 0);
}

TEST_F(ConnectionReuseTest, CallsFromSeveralThreadsAtOnceShareTheKeptConnections) {
    constexpr int kThreads = 4;
    constexpr int kCallsEach = 10;
    std::vector<std::thread> threads;
    std::vector<int> answered(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kCallsEach; ++i) {
                auto response = call();
                if (response.ok() && response->body == "pong") ++answered[t];
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(answered[t], kCallsEach) << "thread " << t;
    // At most one connection per thread calling at the same time.
    EXPECT_LE(server.accepts(), kThreads);
}

}  // namespace
}  // namespace kx::test
