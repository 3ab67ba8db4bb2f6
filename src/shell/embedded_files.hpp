// The UI's files, compiled into the program brotli-compressed.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kx::shell {

struct EmbeddedFile {
    std::string_view path;  // relative, "index.html", "assets/index-abc.js"
    std::span<const unsigned char> compressed;
    std::size_t size;  // decompressed
};

// The generated table.
const std::vector<EmbeddedFile>& embedded_files();

struct EmbeddedContent {
    std::string bytes;
    std::string content_type;
};

// The decompressed file at `path` (leading "/" ignored, "" means
// "index.html"), or nothing when no such file is embedded or it is damaged.
std::optional<EmbeddedContent> load_embedded(std::string_view path);

std::string content_type_for(std::string_view path);

}  // namespace kx::shell
