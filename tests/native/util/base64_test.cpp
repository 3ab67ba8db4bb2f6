// The one Base64 coder against the RFC 4648 vectors and malformed texts.
#include "core/util/base64.hpp"

#include <gtest/gtest.h>

#include <array>

namespace kx::util {
namespace {

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    // The lengths cover each padding case: 1 byte gives two '=', 2 give one, 3 give none. The last
    // entry reaches the two characters past the digits' end of the alphabet: its bits form the
    // values 63, 63, 56, 63, hence "//4/".
    for (auto [bytes, text] : {std::pair{"", ""},
                               {"f", "Zg=="},
                               {"fo", "Zm8="},
                               {"foo", "Zm9v"},
                               {"foob", "Zm9vYg=="},
                               {"fooba", "Zm9vYmE="},
                               {"foobar", "Zm9vYmFy"},
                               {"\xff\xfe?", "//4/"}}) {
        EXPECT_EQ(encode_base64(bytes), text);
        auto decoded = decode_base64(text);
        ASSERT_TRUE(decoded.ok()) << text << ": " << decoded.error_text();
        EXPECT_EQ(*decoded, bytes);
    }
}

TEST(Base64, RefusesMalformedTextsWithTheReason) {
    // "Zm 9v" has 5 characters yet reports its space, so a bad byte outranks a bad length. In
    // "Zh==" the h is 33, binary 100001; its low four bits belong to no byte and must be zero, as
    // in "Zg==". The '-' of the URL alphabet is refused.
    for (auto [text, reason] : {std::pair{"Zm9v!", "invalid byte 33 at offset 4"},
                                {"Zm 9v", "invalid byte 32 at offset 2"},
                                {"Zm9vY", "invalid length 5 (not a multiple of 4)"},
                                {"Zg", "invalid length 2 (not a multiple of 4)"},
                                {"Zh==", "invalid padding or trailing bits"},
                                {"Zg=a", "invalid padding or trailing bits"},
                                {"Zm9v-_==", "invalid byte 45 at offset 4"}}) {
        auto decoded = decode_base64(text);
        ASSERT_FALSE(decoded.ok()) << text;
        EXPECT_EQ(decoded.error_text(), reason) << text;
    }
}

TEST(Base64, DecodesIntoABufferOnlyWhatFits) {
    std::array<unsigned char, 4> out{};
    auto fits = decode_base64_into("Zm9vYg==", out);
    ASSERT_TRUE(fits.ok()) << fits.error_text();
    EXPECT_EQ(*fits, 4u);
    EXPECT_EQ(std::string(out.begin(), out.end()), "foob");

    // Both have 8 characters like the text that fits, but give 5 and 6 bytes, so the limit goes by
    // decoded size.
    for (auto text : {"Zm9vYmE=", "Zm9vYmFy"}) {
        auto too_long = decode_base64_into(text, out);
        ASSERT_FALSE(too_long.ok()) << text;
        EXPECT_EQ(too_long.error_text(), "more than 4 bytes") << text;
    }
}

}  // namespace
}  // namespace kx::util
