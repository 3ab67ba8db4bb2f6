// The live channel against a real WSS server on loopback. Reconnection waits
// a short pause instead of the real 5 seconds; every wait below is bounded.
#include <algorithm>

#include "core/server/live_channel.hpp"
#include "core/server/session_commands.hpp"
#include "support/fixture.hpp"
#include "support/tls_servers.hpp"

namespace kx::test {
namespace {

using server::connect_live_channel;
using server::connect_websocket;

// Handed to connect_live_channel in place of the normal pause, so tests that need a second
// connection finish quickly.
constexpr std::chrono::milliseconds kShortReconnectDelay{50};

WsFrame text(std::string data) { return {WsFrame::Text, std::move(data)}; }
WsFrame binary(std::string data) { return {WsFrame::Binary, std::move(data)}; }

// Tests call serve() first and connect() second, because connect() reads the port of the running
// server. The script then decides per connection what the server does, and the tests watch both
// ends: the events collected by the fixture and the connections recorded by the server.
class LiveChannelTest : public ServerModuleTest {
protected:
    // The script runs for each connection with its index, counted from 0, and the requested
    // target. It returns a status, where 0 accepts the handshake, then the frames to send and,
    // optionally, whether to close afterwards.
    WssServer& serve(WssServer::Script script, const TestIdentity& identity = test_certificates().pinned_server) {
        server_ = std::make_unique<WssServer>(identity, std::move(script));
        return *server_;
    }
    // The default pin is the pinned server's certificate whatever identity serve() was given; the
    // test of a foreign certificate depends on this mismatch.
    void connect(std::optional<std::string> token = "test-token",
                 std::optional<std::string> pin = test_certificates().pinned_server.cert_pem) {
        use_server(server_->port(), std::move(token), std::move(pin));
        ASSERT_TRUE(connect_live_channel(ctx, kShortReconnectDelay).ok());
    }
    // Waits for at least `count` messages, for a bounded time. More may have arrived, so a test
    // that needs an exact number compares the list afterwards.
    bool messages_reach(std::size_t count) {
        return eventually([&] { return events.ws_messages().size() >= count; });
    }

    std::unique_ptr<WssServer> server_;
};

// No server is set up, so the error must come back from the call itself, not later as an event.
TEST_F(LiveChannelTest, WithoutASavedConnectionNothingStarts) {
    EXPECT_EQ(connect_websocket(ctx).error_text(), "No server connection configured");
}

// Binary frames before and between the texts must leave no gap or placeholder. Text is passed on
// as a string without parsing, which is why "not json" arrives like any other message.
TEST_F(LiveChannelTest, TextFramesBecomeEventsInOrderAndBinaryFramesNone) {
    serve([](int, const std::string&) {
        return WsScript{0, {binary("\x01\x02"), text(R"({"type":"new_alert"})"), binary("x"), text("not json")}};
    });
    connect();
    ASSERT_TRUE(messages_reach(2));
    EXPECT_EQ(events.ws_messages(), (std::vector<Json>{R"({"type":"new_alert"})", "not json"}));
}

// How the server frames the messages of one size test: 0 sends each as one frame.
struct Framing {
    const char* name;
    std::size_t fragment_bytes;
};

class LiveChannelSizeTest : public LiveChannelTest, public ::testing::WithParamInterface<Framing> {};

// The first connection sends one byte over the limit and is dropped before
// anything after it; the next sends exactly the limit, which arrives whole.
TEST_P(LiveChannelSizeTest, AMessageLargerThanTheLimitEndsTheConnectionWithoutAnEvent) {
    const std::size_t fragment_bytes = GetParam().fragment_bytes;
    const std::string at_limit(server::kMaxLiveMessageBytes, 'a');
    const std::string over_limit(server::kMaxLiveMessageBytes + 1, 'b');
    serve([&](int index, const std::string&) {
        if (index == 0) return WsScript{0, {{WsFrame::Text, over_limit, fragment_bytes}, text("after it")}};
        return WsScript{0, {{WsFrame::Text, at_limit, fragment_bytes}, text("connection " + std::to_string(index))}};
    });
    connect();
    ASSERT_TRUE(messages_reach(2));
    auto received = events.ws_messages();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_TRUE(received[0] == at_limit);
    EXPECT_EQ(received[1], "connection 1");
}

INSTANTIATE_TEST_SUITE_P(Framings, LiveChannelSizeTest,
                         ::testing::Values(Framing{"OneFrame", 0}, Framing{"Fragments", 64 * 1024},
                                           Framing{"FragmentsEndingInOneByte", server::kMaxLiveMessageBytes}),
                         [](const auto& info) { return std::string(info.param.name); });

// The exact header list means that the token travels in the address alone and that nothing else,
// such as Authorization or Origin, is sent.
TEST_F(LiveChannelTest, TheHandshakeCarriesTheTokenAndOnlyTheStandardHeaders) {
    serve([](int, const std::string&) { return WsScript{0, {text("hi")}}; });
    connect("abc.DEF-123_~");
    ASSERT_TRUE(messages_reach(1));
    auto first = server_->connections().at(0);
    EXPECT_EQ(first.target, "/api/ws?token=abc.DEF-123_~");
    auto names = first.header_names;
    // Sorted so that the comparison does not depend on the order in which the client writes its
    // headers.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"connection", "host", "sec-websocket-key", "sec-websocket-version",
                                               "upgrade"}));
}

// A missing token gives an empty value; the parameter itself stays in the address.
TEST_F(LiveChannelTest, WithoutATokenTheAddressEndsAfterTokenEquals) {
    serve([](int, const std::string&) { return WsScript{0, {text("hi")}}; });
    connect(std::nullopt);
    ASSERT_TRUE(messages_reach(1));
    EXPECT_EQ(server_->connections().at(0).target, "/api/ws?token=");
}

// The token is percent-encoded before it enters the address: the blank becomes %20, the line break
// %0D%0A and the colon %3A. Sent raw, the line break would end the request line and turn the rest
// into a header of its own.
TEST_F(LiveChannelTest, ATokenCannotBreakTheRequestLine) {
    serve([](int, const std::string&) { return WsScript{0, {text("hi")}}; });
    connect("a b\r\nX-Injected: 1");
    ASSERT_TRUE(messages_reach(1));
    auto first = server_->connections().at(0);
    EXPECT_EQ(first.target, "/api/ws?token=a%20b%0D%0AX-Injected%3A%201");
    EXPECT_EQ(std::count(first.header_names.begin(), first.header_names.end(), "x-injected"), 0);
}

// The text after the ping shows that the connection goes on. The answer is polled separately,
// since the event may arrive before the server has counted the pong.
TEST_F(LiveChannelTest, PingsAreAnswered) {
    serve([](int, const std::string&) { return WsScript{0, {{WsFrame::Ping, ""}, text("after ping")}}; });
    connect();
    ASSERT_TRUE(messages_reach(1));
    EXPECT_TRUE(eventually([&] { return server_->pongs() >= 1; }));
}

// Only connection 0 is closed by the server. The second stays open, so the list holds exactly two
// messages in order.
TEST_F(LiveChannelTest, ItReconnectsAfterACloseFrame) {
    serve([](int index, const std::string&) {
        return WsScript{0, {text("connection " + std::to_string(index))}, index == 0};
    });
    connect();
    ASSERT_TRUE(messages_reach(2));
    EXPECT_EQ(events.ws_messages(), (std::vector<Json>{"connection 0", "connection 1"}));
}

// A 401 is treated like a lost connection, not as final: the channel pauses and tries again. The
// refused attempt delivers no message but is recorded, which gives two connections.
TEST_F(LiveChannelTest, ItRetriesAfterARefusedHandshake) {
    serve([](int index, const std::string&) { return WsScript{index == 0 ? 401 : 0, {text("welcome")}}; });
    connect();
    ASSERT_TRUE(messages_reach(1));
    auto connections = server_->connections();
    ASSERT_EQ(connections.size(), 2u);
    EXPECT_FALSE(connections[0].accepted);
    EXPECT_TRUE(connections[1].accepted);
}

TEST_F(LiveChannelTest, AServerWithAnotherCertificateIsRefused) {
    serve(
        [](int, const std::string&) {
            return WsScript{0, {text("should not arrive")}};
        },
        test_certificates().other_server);
    connect();
    ASSERT_TRUE(eventually([&] { return server_->tls_failures() >= 1; }));
    EXPECT_TRUE(server_->connections().empty());
    EXPECT_TRUE(events.ws_messages().empty());
}

// Before any sign-in nothing is pinned and no token travels.
TEST_F(LiveChannelTest, WithoutAPinAnyCertificateIsAccepted) {
    serve([](int, const std::string&) { return WsScript{0, {text("hello")}}; }, test_certificates().other_server);
    connect(std::nullopt, std::nullopt);
    EXPECT_TRUE(messages_reach(1));
}

TEST_F(LiveChannelTest, ASecondConnectReplacesTheFirstChannel) {
    // Every connection says which token it was opened with, then closes, so
    // a channel that were still alive would come back after each pause.
    serve([](int, const std::string& target) { return WsScript{0, {text(target)}, true}; });
    connect("first");
    ASSERT_TRUE(state.with([](AppStateFields& f) { f.token = "second"; }).ok());
    // Called directly because the helper connect() would set the server, token and pin anew; here
    // only the token has changed.
    ASSERT_TRUE(connect_live_channel(ctx, kShortReconnectDelay).ok());

    // Two messages with the new token mean that at least one reconnect pause has passed, time in
    // which an old channel would have come back too.
    ASSERT_TRUE(eventually([&] {
        auto all = events.ws_messages();
        return std::count(all.begin(), all.end(), Json("/api/ws?token=second")) >= 2;
    }));
    auto all = events.ws_messages();
    auto first_of_second = std::find(all.begin(), all.end(), Json("/api/ws?token=second"));
    EXPECT_EQ(std::count(first_of_second, all.end(), Json("/api/ws?token=first")), 0);
    // The first channel may have delivered its one message before it was replaced, or none at all,
    // so both counts are accepted.
    EXPECT_LE(std::count(all.begin(), all.end(), Json("/api/ws?token=first")), 1);
}

// The script does not close this connection, so an open count of 0 can only come from the client's
// side.
TEST_F(LiveChannelTest, LogoutStopsTheChannel) {
    serve([](int, const std::string&) { return WsScript{0, {text("hello")}}; });
    connect();
    ASSERT_TRUE(messages_reach(1));
    ASSERT_EQ(server_->open_connections(), 1);
    ASSERT_TRUE(server::logout(ctx).ok());
    EXPECT_TRUE(eventually([&] { return server_->open_connections() == 0; }));
}

}  // namespace
}  // namespace kx::test
