/*
 * Links two installer commands to the vendor's release site: one starts an installation run that
 * reports through the context's events, the other returns the downloads manifest after its
 * signature has been checked.
 */
#include "installer/installer_commands.hpp"

#include "installer/install/install_sequence.hpp"
#include "installer/manifest/manifest.hpp"

namespace kx::installer {

Result<void> install_server(CommandContext& ctx, std::string host, Port port, std::string username,
                            std::string password, std::string private_key) {
    return start_install(
        ctx.events, SshTarget{std::move(host), port, std::move(username), std::move(password), std::move(private_key)},
        vendor_release_site());
}

Result<Json> fetch_downloads_manifest(CommandContext&) { return load_downloads_manifest(vendor_release_site()); }

}  // namespace kx::installer
