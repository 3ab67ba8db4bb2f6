// The relay commands against a real HTTPS server on loopback.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/server/base64.hpp"
#include "core/server/relay_commands.hpp"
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

class RelayTest : public ServerModuleTest {
protected:
    // A pinned server that answers every request with `reply`.
    HttpsServer& serve(HttpReply reply) {
        server_ = std::make_unique<HttpsServer>(test_certificates().pinned_server,
                                                [reply](const HttpExchange&) { return reply; });
        use_server(server_->port(), "test-token", test_certificates().pinned_server.cert_pem);
        return *server_;
    }

    std::unique_ptr<HttpsServer> server_;
};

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

TEST_F(RelayTest, WithoutATokenTheBearerHeaderIsStillSent) {
    auto& server = serve({200, "[]"});
    ASSERT_TRUE(state.with([](AppStateFields& f) { f.token.reset(); }).ok());
    ASSERT_TRUE(api_get(ctx, "/api/health").ok());
    ASSERT_EQ(server.exchanges().size(), 1u);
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
    EXPECT_EQ(Json::parse(sent[0].body), (Json{{"name", "Sales"}, {"ids", {1, 2}}}));
    EXPECT_EQ(sent[0].authorization, "Bearer test-token");
}

TEST_F(RelayTest, PostAnsweredWithAnEmptyBodyIsAParseError) {
    serve({204, "", ""});
    auto result = api_post(ctx, "/api/groups/delete", Json{{"id", 3}});
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error_text().starts_with("Parse error: ")) << result.error_text();
}

TEST_F(RelayTest, DeleteSucceedsOnlyWith200) {
    auto& server = serve({200, "whatever the body", "text/plain"});
    auto ok = api_delete(ctx, "/api/alerts/7");
    ASSERT_TRUE(ok.ok()) << ok.error_text();
    EXPECT_EQ(*ok, (Json{{"ok", true}}));
    EXPECT_EQ(server.exchanges().at(0).method, "DELETE");

    serve({204, "", ""});
    auto no_content = api_delete(ctx, "/api/alerts/7");
    ASSERT_FALSE(no_content.ok());
    EXPECT_EQ(no_content.error_text(), "API error 204: ");
}

TEST_F(RelayTest, ImagesAreAlwaysJpegDataUrls) {
    serve({200, kPngBytes, "image/png"});
    auto result = api_get_image(ctx, "/api/screenshots/1/image");
    ASSERT_TRUE(result.ok()) << result.error_text();
    EXPECT_EQ(*result, "data:image/jpeg;base64," + server::encode_base64(kPngBytes));
}

TEST_F(RelayTest, ImageAndDownloadErrorsNameTheStatus) {
    struct Case {
        int status;
        std::string image_error;
        std::string download_error;
    };
    for (const Case& c : {Case{404, "Image error: 404 Not Found", "Download error: 404 Not Found"},
                          Case{500, "Image error: 500 Internal Server Error",
                               "Download error: 500 Internal Server Error"},
                          Case{599, "Image error: 599 <unknown status code>",
                               "Download error: 599 <unknown status code>"}}) {
        serve({c.status, "body", "text/plain"});
        EXPECT_EQ(api_get_image(ctx, "/api/i").error_text(), c.image_error);
        EXPECT_EQ(api_download_file(ctx, "/api/f", "x.pdf").error_text(), c.download_error);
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
        auto result = api_download_file(ctx, "/api/reports/1/file", c.save_path);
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
    for (const std::string& save_path : {std::string("m.pdf"), std::string("m.pdf"), chosen.string(), chosen.string()}) {
        serve({200, "bytes " + std::to_string(saved.size()), "application/pdf"});
        auto result = api_download_file(ctx, "/api/f", save_path);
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
    auto result = api_download_file(ctx, "/api/f", target.string());
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error_text().starts_with("Failed to save file to " + target.string() + ": "))
        << result.error_text();
}

TEST_F(RelayTest, AFailureToOpenTheDownloadIsIgnored) {
    serve({200, "bytes", "application/pdf"});
    opener.fail_with("no default application");
    EXPECT_TRUE(api_download_file(ctx, "/api/f", "a.pdf").ok());
}

TEST_F(RelayTest, EveryRelayCommandNeedsASavedConnection) {
    const std::string expected = "No server connection configured";
    EXPECT_EQ(api_get(ctx, "/api/x").error_text(), expected);
    EXPECT_EQ(api_post(ctx, "/api/x", Json::object()).error_text(), expected);
    EXPECT_EQ(api_delete(ctx, "/api/x").error_text(), expected);
    EXPECT_EQ(api_get_image(ctx, "/api/x").error_text(), expected);
    EXPECT_EQ(api_download_file(ctx, "/api/x", "").error_text(), expected);
}

TEST_F(RelayTest, NoResponseGivesEachCommandsTransportPrefix) {
    use_server(unused_port());
    EXPECT_TRUE(api_get(ctx, "/api/x").error_text().starts_with("Request failed: "));
    EXPECT_TRUE(api_delete(ctx, "/api/x").error_text().starts_with("Request failed: "));
    EXPECT_TRUE(api_get_image(ctx, "/api/x").error_text().starts_with("Image fetch failed: "));
    EXPECT_TRUE(api_download_file(ctx, "/api/x", "").error_text().starts_with("Download failed: "));
}

TEST_F(RelayTest, AnEndpointThatIsNotAPathIsRefusedBeforeSending) {
    auto& server = serve({200, "{}"});
    auto result = api_get(ctx, "@attacker.example/steal");
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error_text().starts_with("Request failed: endpoint must begin with")) << result.error_text();
    EXPECT_TRUE(server.exchanges().empty());
}

}  // namespace
}  // namespace kx::test
