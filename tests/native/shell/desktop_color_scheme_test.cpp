/*
 * Checks how a desktop colour preference becomes a choice of dark or light. color_scheme_of
 * unwraps a GLib value to an optional number and prefers_dark judges that optional, so an
 * unreadable value ends up dark.
 */
#include "shell/desktop_color_scheme.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace kx::shell {
namespace {

TEST(DesktopColorScheme, OnlyAnExplicitLightPreferenceLeavesTheDarkDefault) {
    EXPECT_TRUE(prefers_dark(std::nullopt));
    EXPECT_TRUE(prefers_dark(0u));   // no preference
    EXPECT_TRUE(prefers_dark(1u));   // dark
    EXPECT_FALSE(prefers_dark(2u));  // light
    EXPECT_TRUE(prefers_dark(7u));   // unknown
}

TEST(DesktopColorScheme, ReadsTheValueThroughAnyNumberOfVariants) {
    // New GVariants start with a floating reference. Sinking it gives each pointer a reference of
    // its own; a nested value is sunk by the variant around it.
    GVariantPtr bare(g_variant_ref_sink(g_variant_new_uint32(2)));
    GVariantPtr once(g_variant_ref_sink(g_variant_new_variant(g_variant_new_uint32(1))));
    GVariantPtr twice(g_variant_ref_sink(g_variant_new_variant(g_variant_new_variant(g_variant_new_uint32(2)))));
    GVariantPtr text(g_variant_ref_sink(g_variant_new_variant(g_variant_new_string("dark"))));
    EXPECT_EQ(color_scheme_of(bare.get()), 2u);
    EXPECT_EQ(color_scheme_of(once.get()), 1u);
    EXPECT_EQ(color_scheme_of(twice.get()), 2u);
    EXPECT_EQ(color_scheme_of(text.get()), std::nullopt);
    EXPECT_EQ(color_scheme_of(nullptr), std::nullopt);
}

}  // namespace
}  // namespace kx::shell
