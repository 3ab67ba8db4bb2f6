// Reads a sealed blob from disk-controlled bytes; whatever protect_secret
// writes must read back as the same bytes.
#include <algorithm>
#include <cstdlib>

#include "core/settings/sealed_blob.hpp"
#include "temp_user.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kx::fuzz::use_temp_user();
    // Creates the user's key, so that version-1 blobs reach the decryption.
    if (!kx::settings::protect_secret({})) abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    (void)kx::settings::unprotect_secret(input, kx::settings::LegacyForm::accepted);

    auto sealed = kx::settings::protect_secret(input);
    if (!sealed) abort();
    auto opened = kx::settings::unprotect_secret(*sealed);
    if (!opened || !std::equal(opened->begin(), opened->end(), input.begin(), input.end())) abort();
    return 0;
}
