// ImageHeader.cpp
#include "engine/core/ImageHeader.h"

#include <cstdio>

namespace eng {
namespace {

constexpr std::size_t kHeaderBytes = 32;

std::uint32_t byteAt(const std::string& b, std::size_t i) { return static_cast<unsigned char>(b[i]); }

std::uint32_t bigEndian32(const std::string& b, std::size_t i) {
    return byteAt(b, i) << 24 | byteAt(b, i + 1) << 16 | byteAt(b, i + 2) << 8 | byteAt(b, i + 3);
}

std::uint32_t littleEndian(const std::string& b, std::size_t i, int count) {
    std::uint32_t v = 0;
    for (int k = count - 1; k >= 0; --k) v = v << 8 | byteAt(b, i + static_cast<std::size_t>(k));
    return v;
}

bool has(const std::string& b, std::size_t at, const char* tag, std::size_t n) {
    return b.size() >= at + n && b.compare(at, n, tag, n) == 0;
}

bool fits(std::uint64_t w, std::uint64_t h, ImageSize& out) {
    // A PNG side may be up to 2^31 - 1; anything of that order is refused by the caller's caps.
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return false;
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    return true;
}

}  // namespace

bool readImageSize(const std::string& b, ImageSize& out) {
    out = ImageSize();
    if (has(b, 0, "\x89PNG\r\n\x1a\n", 8)) {
        if (!has(b, 12, "IHDR", 4) || b.size() < 24) return false;
        return fits(bigEndian32(b, 16), bigEndian32(b, 20), out);
    }
    if (!has(b, 0, "RIFF", 4) || !has(b, 8, "WEBP", 4)) return false;
    if (has(b, 12, "VP8 ", 4)) {
        // Frame tag (3 bytes), start code 9d 01 2a, then 14-bit width and height.
        if (b.size() < 30 || byteAt(b, 23) != 0x9d || byteAt(b, 24) != 0x01 || byteAt(b, 25) != 0x2a)
            return false;
        return fits(littleEndian(b, 26, 2) & 0x3fff, littleEndian(b, 28, 2) & 0x3fff, out);
    }
    if (has(b, 12, "VP8L", 4)) {
        // Signature 0x2f, then width - 1 and height - 1 in 14 bits each.
        if (b.size() < 25 + 4 || byteAt(b, 20) != 0x2f) return false;
        const std::uint32_t bits = littleEndian(b, 21, 4);
        return fits((bits & 0x3fff) + 1, ((bits >> 14) & 0x3fff) + 1, out);
    }
    if (has(b, 12, "VP8X", 4)) {
        // Flags (4 bytes), then canvas width - 1 and height - 1 in 24 bits each.
        if (b.size() < 30) return false;
        return fits(littleEndian(b, 24, 3) + 1ULL, littleEndian(b, 27, 3) + 1ULL, out);
    }
    return false;
}

bool readImageFileSize(const std::string& path, ImageSize& out) {
    out = ImageSize();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::string head(kHeaderBytes, '\0');
    head.resize(std::fread(&head[0], 1, head.size(), file));
    std::fclose(file);
    return readImageSize(head, out);
}

}  // namespace eng
