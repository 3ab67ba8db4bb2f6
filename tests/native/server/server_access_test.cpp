// The server address that every call is built from.
#include "core/server/relay_commands.hpp"
#include "core/server/server_access.hpp"
#include "support/fixture.hpp"
#include "support/tls_servers.hpp"

namespace kx::test {
namespace {

TEST(ServerAccess, BaseUrlBracketsAnIpv6Address) {
    struct Case {
        const char* host;
        const char* base_url;
    };
    for (const Case& c :
         {Case{"10.0.0.5", "https://10.0.0.5:8443"}, Case{"monitor.example.com", "https://monitor.example.com:8443"},
          Case{"::1", "https://[::1]:8443"}, Case{"fd00::5", "https://[fd00::5]:8443"},
          Case{"[::1]", "https://[::1]:8443"}}) {
        server::ServerAccess access{c.host, 8443, std::nullopt, std::nullopt};
        EXPECT_EQ(access.base_url(), c.base_url) << c.host;
    }
}

// A saved IPv6 address reaches the network: the call fails because nothing
// listens there, not because the address was malformed.
TEST_F(ServerModuleTest, AnIpv6ServerAddressIsUsable) {
    ASSERT_TRUE(state
                    .with([](AppStateFields& f) {
                        f.config = settings::ConnectionConfig{"::1", unused_port(), "KVX-test", true};
                    })
                    .ok());
    auto result = server::api_get(ctx, "/api/health");
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error_text().starts_with("Request failed: ")) << result.error_text();
    EXPECT_EQ(result.error_text().find("URL"), std::string::npos) << result.error_text();
}

}  // namespace
}  // namespace kx::test
