// What the window's data path answers, against a real HTTPS server on loopback:
// api_get's exchange, with the body handed on as it came.
#include <functional>
#include <memory>
#include <string>

#include "core/app/bounded_json.hpp"
#include "core/server/relay_commands.hpp"
#include "shell/data_answer.hpp"
#include "support/fixture.hpp"
#include "support/tls_servers.hpp"

namespace kx::test {
namespace {

using shell::answer_data_request;
using shell::DataAnswer;

class DataAnswerTest : public ServerModuleTest {
protected:
    HttpsServer& serve(HttpReply reply, const TestIdentity& identity = test_certificates().pinned_server) {
        server_ = std::make_unique<HttpsServer>(identity, [reply](const HttpExchange&) { return reply; });
        use_server(server_->port(), "test-token", test_certificates().pinned_server.cert_pem);
        return *server_;
    }

    // The bridge's reply record api_get gives for the same endpoint.
    Json api_get_failure(const std::string& endpoint) {
        auto result = server::api_get(ctx, endpoint);
        EXPECT_FALSE(result.ok());
        Json record{
            {"ok", false}, {"error", result.error_text()}, {"code", std::string(to_string(result.error_code()))}};
        if (result.error_code() == ErrorCode::Http) {
            record["status"] = result.error().status;
            record["body"] = result.error().body;
        }
        return record;
    }

    static Json body_of(const DataAnswer& answer) { return Json::parse(answer.body); }

    std::unique_ptr<HttpsServer> server_;
};

TEST_F(DataAnswerTest, TheBodyArrivesAsItCameWithTheServersContentType) {
    // A broken byte included: the page decodes the bytes itself.
    const std::string body = "{\"name\":\"Ol\xE9na\"}";
    auto& server = serve({200, body, "application/json; charset=utf-8"});
    const DataAnswer answer = answer_data_request(ctx, "/api/monitoring/2026-03-05?group=a%20b");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.content_type, "application/json; charset=utf-8");
    EXPECT_EQ(answer.body, body);
    ASSERT_EQ(server.exchanges().size(), 1u);
    EXPECT_EQ(server.exchanges()[0].method, "GET");
    EXPECT_EQ(server.exchanges()[0].target, "/api/monitoring/2026-03-05?group=a%20b");
    EXPECT_EQ(server.exchanges()[0].authorization, "Bearer test-token");
}

TEST_F(DataAnswerTest, AnswersPastTheBridgesJsonCapArriveUpToTheDataCap) {
    struct Case {
        std::size_t size;
        std::size_t cap;
        bool taken;
    };
    const Case cases[] = {
        {kMaxJsonAnswerBytes + 1, shell::kMaxDataAnswerBytes, true},
        {4096, 4096, true},
        {4097, 4096, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes under a cap of " + std::to_string(c.cap));
        serve({200, std::string(c.size, ' ')});
        const DataAnswer answer = answer_data_request(ctx, "/api/monitoring/2026-03-05", c.cap);
        if (c.taken) {
            EXPECT_EQ(answer.status, 200);
            EXPECT_EQ(answer.body.size(), c.size);
        } else {
            EXPECT_EQ(answer.status, 502);
            EXPECT_EQ(body_of(answer), (Json{{"ok", false},
                                             {"error", "Parse error: the answer is larger than 4096 bytes"},
                                             {"code", "Parse"}}));
        }
    }
}

TEST_F(DataAnswerTest, FailuresAnswerWithAStatusAndApiGetsErrorRecord) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int status;
        const char* code;
    };
    const Case cases[] = {
        {"an expired session",
         [this] {
             serve({401, R"({"error":"expired"})"});
         },
         401, "Http"},
        {"a server failure",
         [this] {
             serve({500, "Internal server error", "text/plain"});
         },
         500, "Http"},
        {"a redirect",
         [this] {
             serve({302, ""});
         },
         502, "Http"},
        {"another certificate than the pinned one",
         [this] {
             serve({200, "{}"}, test_certificates().other_server);
         },
         502, "Transport"},
        {"a session without its pin",
         [this] {
             serve({200, "{}"});
             ASSERT_TRUE(state.with([](AppStateFields& f) { f.server_pin.reset(); }).ok());
         },
         502, "MissingPin"},
        {"no saved connection", [this] { ASSERT_TRUE(state.with([](AppStateFields& f) { f.config.reset(); }).ok()); },
         502, "NotConfigured"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const DataAnswer answer = answer_data_request(ctx, "/api/monitoring/2026-03-05");
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.content_type, "application/json");
        const Json record = body_of(answer);
        EXPECT_EQ(record["code"], c.code);
        EXPECT_EQ(record, api_get_failure("/api/monitoring/2026-03-05"));
        if (server_ && c.code != std::string("Http") && c.code != std::string("Transport")) {
            EXPECT_TRUE(server_->exchanges().empty());
        }
        server_.reset();
    }
}

TEST_F(DataAnswerTest, ARefusedRequestIsNotAllowed) {
    const DataAnswer answer = shell::refused_data_request();
    EXPECT_EQ(answer.status, 403);
    EXPECT_EQ(body_of(answer), (Json{{"ok", false}, {"error", "refused"}, {"code", "NotAllowed"}}));
}

}  // namespace
}  // namespace kx::test
