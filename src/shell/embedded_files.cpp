/*
 * Finds a file in the embedded table by its path, decompresses it and names its content type from
 * the extension. Nothing is cached, so each load decodes the file again into a string the caller
 * owns.
 */
#include "shell/embedded_files.hpp"

#include <brotli/decode.h>

#include <utility>

namespace kx::shell {

namespace {

// The file's bytes, decoded in one pass into a buffer of the recorded size;
// nothing when the data is damaged or does not decode to exactly that size.
std::optional<std::string> decompress(const EmbeddedFile& file) {
    std::string out(file.size, '\0');
    // Passed in as the buffer's capacity and set by the decoder to the number of bytes written.
    size_t decoded = out.size();
    const auto result = BrotliDecoderDecompress(file.compressed.size(), file.compressed.data(), &decoded,
                                                reinterpret_cast<uint8_t*>(out.data()));
    if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != file.size) return std::nullopt;
    return out;
}

}  // namespace

std::string content_type_for(std::string_view path) {
    static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
        {".html", "text/html"},        {".js", "text/javascript"}, {".mjs", "text/javascript"}, {".css", "text/css"},
        {".json", "application/json"}, {".svg", "image/svg+xml"},  {".png", "image/png"},       {".jpg", "image/jpeg"},
        {".ico", "image/x-icon"},      {".woff2", "font/woff2"},   {".woff", "font/woff"},      {".ttf", "font/ttf"},
        {".txt", "text/plain"},
    };
    // The comparison is case-sensitive and looks at the end only, so "app.js.map" falls through to
    // the generic type.
    for (const auto& [extension, type] : kTypes) {
        if (path.ends_with(extension)) return std::string(type);
    }
    return "application/octet-stream";
}

std::optional<EmbeddedContent> load_embedded(std::string_view path) {
    while (path.starts_with('/')) path.remove_prefix(1);
    // Replaced before the lookup, so "/" also gets its content type from "index.html", which is
    // text/html.
    if (path.empty()) path = "index.html";
    for (const auto& file : embedded_files()) {
        if (file.path != path) continue;
        auto bytes = decompress(file);
        if (!bytes) return std::nullopt;
        return EmbeddedContent{std::move(*bytes), content_type_for(path)};
    }
    return std::nullopt;
}

}  // namespace kx::shell
