// The relay commands against a real HTTPS server on loopback.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/app/bounded_json.hpp"
#include "core/util/base64.hpp"
#include "core/server/http_client.hpp"
#include "core/server/relay_commands.hpp"
#include "core/server/session_commands.hpp"
#include "support/fixture.hpp"
#include "support/tls_servers.hpp"

namespace kx::test {
namespace {

using server::api_delete;
using server::api_download_file;
using server::api_get;
using server::api_get_image;
using server::api_post;

// The eight bytes every PNG file starts with, and a little more.
const std::string kPngBytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each serve() starts a new server and points the saved connection at it, so one test can go
// through several replies. A command then needs only its endpoint.
class RelayTest : public ServerModuleTest {
protected:
    // A pinned server that answers every request with `reply`.
    HttpsServer& serve(HttpReply reply) {
        // Assigning destroys the previous server, so a reference from an earlier serve() must not
        // be used afterwards. The reply is captured by value because the handler outlives the
        // argument.
        server_ = std::make_unique<HttpsServer>(test_certificates().pinned_server,
                                                [reply](const HttpExchange&) { return reply; });
        use_server(server_->port(), "test-token", test_certificates().pinned_server.cert_pem);
        return *server_;
    }

    std::unique_ptr<HttpsServer> server_;
};

// The endpoint is passed on byte for byte: %20 is neither decoded nor encoded a second time, which
// would give %2520.
TEST_F(RelayTest, GetSendsTheBearerTokenAndTheEndpointUnchanged) {
    auto& server = serve({200, R"({"users":[1,2]})"});
    auto result = api_get(ctx, "/api/users?from=2024-01-01&q=a%20b");
    ASSERT_TRUE(result.ok()) << result.error_text();
    EXPECT_EQ(*result, Json::parse(R"({"users":[1,2]})"));
    auto sent = server.exchanges();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].target, "/api/users?from=2024-01-01&q=a%20b");
    EXPECT_EQ(sent[0].authorization, "Bearer test-token");
}

TEST_F(RelayTest, AListWithABrokenByteLoadsWithTheByteShownAsAReplacement) {
    serve({200, "{\"users\":[{\"name\":\"Ol\xE9na\"},{\"name\":\"Zo\xC3\xAB\"}]}"});
    auto result = api_get(ctx, "/api/users");
    ASSERT_TRUE(result.ok()) << result.error_text();
    EXPECT_EQ((*result)["users"][0]["name"], "Ol\xEF\xBF\xBDna");
    EXPECT_EQ((*result)["users"][1]["name"], "Zo\xC3\xAB");

    // What a change answers is not a list to show: it stays a parse error.
    serve({200, "{\"name\":\"Ol\xE9na\"}"});
    EXPECT_EQ(api_post(ctx, "/api/users", Json::object()).error().code, ErrorCode::Parse);
}

TEST_F(RelayTest, WithoutATokenTheBearerHeaderIsStillSent) {
    auto& server = serve({200, "[]"});
    // Has to follow serve(), which stores a token along with the port.
    ASSERT_TRUE(state.with([](AppStateFields& f) { f.token.reset(); }).ok());
    ASSERT_TRUE(api_get(ctx, "/api/health").ok());
    ASSERT_EQ(server.exchanges().size(), 1u);
    // Checked separately from the value, because a missing header and an empty one could look the
    // same in the text.
    EXPECT_TRUE(server.exchanges()[0].has_authorization);
    // "Bearer " alone; the parser drops the trailing blank.
    EXPECT_EQ(server.exchanges()[0].authorization, "Bearer");
}

TEST_F(RelayTest, ErrorStatusesGiveTheApiErrorText) {
    struct Case {
        int status;
        std::string body;
        std::string expected;
    };
    for (const Case& c : {Case{404, "no such page", "API error 404: no such page"},
                          Case{401, R"({"error":"expired"})", R"(API error 401: {"error":"expired"})"},
                          Case{500, "", "API error 500: "}}) {
        serve({c.status, c.body, "text/plain"});
        auto result = api_get(ctx, "/api/x");
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error_text(), c.expected);
        EXPECT_EQ(result.error_code(), ErrorCode::Http);
        EXPECT_EQ(result.error().status, c.status);
        EXPECT_EQ(result.error().body, c.body);
    }
}

TEST_F(RelayTest, PostSendsTheBodyAsJson) {
    auto& server = serve({200, R"({"ok":1})"});
    auto result = api_post(ctx, "/api/groups", Json{{"name", "Sales"}, {"ids", {1, 2}}});
    ASSERT_TRUE(result.ok()) << result.error_text();
    auto sent = server.exchanges();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].content_type, "application/json");
    // Compared as parsed JSON, so the order of members and the spacing do not matter.
    EXPECT_EQ(Json::parse(sent[0].body), (Json{{"name", "Sales"}, {"ids", {1, 2}}}));
    EXPECT_EQ(sent[0].authorization, "Bearer test-token");
}

// The 204 passes as a success status, and the call fails only afterwards, because empty text is
// not valid JSON.
TEST_F(RelayTest, PostAnsweredWithAnEmptyBodyIsAParseError) {
    serve({204, "", ""});
    auto result = api_post(ctx, "/api/groups/delete", Json{{"id", 3}});
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error_text().starts_with("Parse error: ")) << result.error_text();
}

TEST_F(RelayTest, DeleteSucceedsOnlyWith200) {
    // The body is not JSON on purpose: a delete looks at the status alone and builds its own
    // {"ok": true}.
    auto& server = serve({200, "whatever the body", "text/plain"});
    auto ok = api_delete(ctx, "/api/alerts/7");
    ASSERT_TRUE(ok.ok()) << ok.error_text();
    EXPECT_EQ(*ok, (Json{{"ok", true}}));
    EXPECT_EQ(server.exchanges().at(0).method, "DELETE");

    // This replaces the server, so `server` from above is no longer valid from here on. A 204
    // counts as an error for a delete, although it is in the success range.
    serve({204, "", ""});
    auto no_content = api_delete(ctx, "/api/alerts/7");
    ASSERT_FALSE(no_content.ok());
    EXPECT_EQ(no_content.error_text(), "API error 204: ");
}

TEST_F(RelayTest, ImagesAreAlwaysJpegDataUrls) {
    serve({200, kPngBytes, "image/png"});
    auto result = api_get_image(ctx, "/api/screenshots/1/image");
    ASSERT_TRUE(result.ok()) << result.error_text();
    EXPECT_EQ(*result, "data:image/jpeg;base64," + util::encode_base64(kPngBytes));
}

TEST_F(RelayTest, ImageAndDownloadErrorsNameTheStatus) {
    struct Case {
        int status;
        std::string image_error;
        std::string download_error;
    };
    for (const Case& c :
         {Case{404, "Image error: 404 Not Found", "Download error: 404 Not Found"},
          Case{500, "Image error: 500 Internal Server Error", "Download error: 500 Internal Server Error"},
          Case{599, "Image error: 599 <unknown status code>", "Download error: 599 <unknown status code>"}}) {
        serve({c.status, "body", "text/plain"});
        EXPECT_EQ(api_get_image(ctx, "/api/i").error_text(), c.image_error);
        EXPECT_EQ(api_download_file(ctx, "/api/f", path_arg("x.pdf")).error_text(), c.download_error);
    }
}

TEST_F(RelayTest, DownloadsGoWhereSavePathSays) {
    const auto downloads = home.root() / "USERPROFILE" / "Downloads";
    const auto absolute = home.root() / "chosen.csv";
    struct Case {
        std::string save_path;
        std::filesystem::path expected;
    };
    for (const Case& c : {Case{"monthly.pdf", downloads / "monthly.pdf"}, Case{absolute.string(), absolute},
                          Case{"", downloads / "report.pdf"}}) {
        serve({200, "file bytes " + c.save_path, "application/pdf"});
        auto result = api_download_file(ctx, "/api/reports/1/file", path_arg(c.save_path));
        ASSERT_TRUE(result.ok()) << result.error_text();
        EXPECT_EQ(*result, c.expected.string());
        EXPECT_EQ(read_file(c.expected), "file bytes " + c.save_path);
        EXPECT_EQ(opener.paths().back(), c.expected.string());
    }
}

TEST_F(RelayTest, ADownloadIntoTheDownloadsFolderNeverReplacesAFile) {
    const auto downloads = home.root() / "USERPROFILE" / "Downloads";
    const auto chosen = home.root() / "chosen.pdf";
    std::vector<std::string> saved;
    for (const std::string& save_path :
         {std::string("m.pdf"), std::string("m.pdf"), chosen.string(), chosen.string()}) {
        serve({200, "bytes " + std::to_string(saved.size()), "application/pdf"});
        auto result = api_download_file(ctx, "/api/f", path_arg(save_path));
        ASSERT_TRUE(result.ok()) << result.error_text();
        saved.push_back(*result);
    }
    // A path of the user's choice is replaced, as asked.
    EXPECT_EQ(saved, (std::vector<std::string>{(downloads / "m.pdf").string(), (downloads / "m (1).pdf").string(),
                                               chosen.string(), chosen.string()}));
    EXPECT_EQ(read_file(downloads / "m.pdf"), "bytes 0");
    EXPECT_EQ(read_file(chosen), "bytes 3");
}

TEST_F(RelayTest, ADownloadThatCannotBeWrittenSaysWhere) {
    serve({200, "bytes", "application/pdf"});
    const auto target = home.root() / "missing" / "r.pdf";
    auto result = api_download_file(ctx, "/api/f", path_arg(target.string()));
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error_text().starts_with("Failed to save file to " + target.string() + ": "))
        << result.error_text();
}

TEST_F(RelayTest, AFailureToOpenTheDownloadIsIgnored) {
    serve({200, "bytes", "application/pdf"});
    opener.fail_with("no default application");
    EXPECT_TRUE(api_download_file(ctx, "/api/f", path_arg("a.pdf")).ok());
}

// Arrays inside arrays: nested(2) gives "[[]]".
std::string nested(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// An object `levels` deep: {"a":{"a":…{}…}}.
std::string nested_objects(int levels) {
    std::string text;
    // Starts at 1 because the innermost "{}" is a level too. For 3 levels the loop adds two
    // openings, then come "{}" and two closing braces: {"a":{"a":{}}}.
    for (int i = 1; i < levels; ++i) text += R"({"a":)";
    return text + "{}" + std::string(levels - 1, '}');
}

// Every command that brings a server's JSON to the page, with the prefixes of
// its parse errors and of its errors for a body that did not arrive whole.
struct JsonCall {
    const char* name;
    // Takes the context as an argument, because this table is built outside any test and the
    // fixture's context exists only while a test runs.
    std::function<Result<Json>(CommandContext&)> call;
    std::string parse_prefix;
    std::string body_prefix;
};

const JsonCall kJsonCalls[] = {
    {"api_get", [](CommandContext& c) { return api_get(c, "/api/x"); }, "Parse error: ", "Parse error: "},
    {"api_post", [](CommandContext& c) { return api_post(c, "/api/x", Json::object()); },
     "Parse error: ", "Parse error: "},
    {"authenticate", [](CommandContext& c) { return server::authenticate(c, "pw"); },
     "error decoding response body: ", ""},
};

TEST_F(RelayTest, AnswersNestedTooDeepOrTooLargeAreRefusedWithAClearText) {
    enum Outcome { Taken, ParseError, BodyError };
    struct Case {
        std::string body;
        Outcome outcome;
        std::string error;  // after the call's prefix
    };
    const std::string too_deep = "nesting deeper than 64 levels";
    const Case cases[] = {
        {nested(100'000), ParseError, too_deep},
        {nested(kMaxJsonNesting + 1), ParseError, too_deep},
        {nested_objects(kMaxJsonNesting), Taken, ""},
        {nested_objects(kMaxJsonNesting + 1), ParseError, too_deep},
        {R"({"s":")" + std::string(100, '[') + R"("})", Taken, ""},  // brackets inside a string do not nest
        {std::string(kMaxJsonAnswerBytes + 1, ' '), BodyError, "the answer is larger than 33554432 bytes"},
    };
    for (const JsonCall& call : kJsonCalls) {
        for (const Case& c : cases) {
            serve({200, c.body});
            auto result = call.call(ctx);
            SCOPED_TRACE(std::string(call.name) + " with " + std::to_string(c.body.size()) + " bytes");
            if (c.outcome == Taken) {
                EXPECT_TRUE(result.ok()) << result.error_text();
            } else {
                EXPECT_EQ(result.error_text(),
                          (c.outcome == ParseError ? call.parse_prefix : call.body_prefix) + c.error);
            }
        }
    }
}

// An error body over the limit is dropped altogether, not cut short, so the text ends right after
// the status.
TEST_F(RelayTest, ErrorBodiesAreBoundedLikeAnswers) {
    serve({500, std::string(kMaxJsonAnswerBytes + 1, 'x'), "text/plain"});
    for (const auto& error : {api_delete(ctx, "/api/x").error_text(), api_get(ctx, "/api/x").error_text()}) {
        // Only the first 80 characters are printed on failure, as the text could otherwise contain
        // the whole body.
        EXPECT_TRUE(error == "API error 500: ") << error.substr(0, 80);
    }
}

TEST_F(RelayTest, ImagesLargerThanTheCapAreRefusedBeforeEncoding) {
    struct Case {
        std::size_t size;
        bool taken;
    };
    // Exactly 16777216 bytes are taken and one more is refused. Base64 turns every 3 bytes into 4
    // characters, so the largest accepted image already becomes 22369624 characters.
    for (const Case& c : {Case{server::kMaxImageBytes, true}, Case{server::kMaxImageBytes + 1, false}}) {
        serve({200, std::string(c.size, 'j'), "image/jpeg"});
        auto result = api_get_image(ctx, "/api/screenshots/1/image");
        if (c.taken) {
            EXPECT_TRUE(result.ok()) << result.error_text();
        } else {
            // The whole text is compared, which shows that the size error comes without the "Image
            // fetch failed: " prefix.
            EXPECT_EQ(result.error_text(), "the answer is larger than 16777216 bytes");
        }
    }
}

TEST_F(RelayTest, EveryRelayCommandNeedsASavedConnection) {
    const std::string expected = "No server connection configured";
    EXPECT_EQ(api_get(ctx, "/api/x").error_text(), expected);
    EXPECT_EQ(api_post(ctx, "/api/x", Json::object()).error_text(), expected);
    EXPECT_EQ(api_delete(ctx, "/api/x").error_text(), expected);
    EXPECT_EQ(api_get_image(ctx, "/api/x").error_text(), expected);
    EXPECT_EQ(api_download_file(ctx, "/api/x", path_arg("")).error_text(), expected);
}

TEST_F(RelayTest, NoResponseGivesEachCommandsTransportPrefix) {
    use_server(unused_port(), "test-token", test_certificates().pinned_server.cert_pem);
    EXPECT_TRUE(api_get(ctx, "/api/x").error_text().starts_with("Request failed: "));
    EXPECT_TRUE(api_delete(ctx, "/api/x").error_text().starts_with("Request failed: "));
    EXPECT_TRUE(api_get_image(ctx, "/api/x").error_text().starts_with("Image fetch failed: "));
    EXPECT_TRUE(api_download_file(ctx, "/api/x", path_arg("")).error_text().starts_with("Download failed: "));
}

TEST_F(RelayTest, AnEndpointThatIsNotAPathIsRefusedBeforeSending) {
    auto& server = serve({200, "{}"});
    auto result = api_get(ctx, "@attacker.example/steal");
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error_text().starts_with("Request failed: endpoint must begin with")) << result.error_text();
    // The refusal has to happen before any connection is used: the configured server gets no
    // request either.
    EXPECT_TRUE(server.exchanges().empty());
}

}  // namespace
}  // namespace kx::test
