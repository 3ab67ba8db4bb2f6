#include "shell/embedded_files.hpp"

#include <brotli/decode.h>

#include <array>
#include <memory>
#include <utility>

namespace kx::shell {

namespace {

std::optional<std::string> decompress(std::span<const unsigned char> compressed) {
    std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
    if (!decoder) return std::nullopt;
    std::string out;
    std::array<uint8_t, 64 * 1024> chunk;
    size_t available_in = compressed.size();
    const uint8_t* next_in = compressed.data();
    for (;;) {
        size_t available_out = chunk.size();
        uint8_t* next_out = chunk.data();
        auto state = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out,
                                                   &next_out, nullptr);
        out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - available_out);
        if (state == BROTLI_DECODER_RESULT_SUCCESS) return out;
        if (state != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) return std::nullopt;
    }
}

}  // namespace

std::string content_type_for(std::string_view path) {
    static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
        {".html", "text/html"}, {".js", "text/javascript"},
        {".mjs", "text/javascript"}, {".css", "text/css"},
        {".json", "application/json"}, {".svg", "image/svg+xml"}, {".png", "image/png"},
        {".jpg", "image/jpeg"}, {".ico", "image/x-icon"}, {".woff2", "font/woff2"},
        {".woff", "font/woff"}, {".ttf", "font/ttf"}, {".txt", "text/plain"},
    };
    for (const auto& [extension, type] : kTypes) {
        if (path.ends_with(extension)) return std::string(type);
    }
    return "application/octet-stream";
}

std::optional<EmbeddedContent> load_embedded(std::string_view path) {
    while (path.starts_with('/')) path.remove_prefix(1);
    if (path.empty()) path = "index.html";
    for (const auto& file : embedded_files()) {
        if (file.path != path) continue;
        auto bytes = decompress(file.compressed);
        if (!bytes) return std::nullopt;
        return EmbeddedContent{std::move(*bytes), content_type_for(path)};
    }
    return std::nullopt;
}

}  // namespace kx::shell
