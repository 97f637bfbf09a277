// ImageHeader.h: the size an image file declares, read from its first bytes without decoding it,
// so an image that is small to download but huge to decode can be refused before it costs memory.
#pragma once

#include <cstdint>
#include <string>

namespace eng {

struct ImageSize {
    int width = 0;
    int height = 0;
    int64_t pixels() const { return static_cast<int64_t>(width) * height; }
};

// PNG and WebP (lossy, lossless and extended). False for anything else, a header cut short, or a
// side of zero.
bool readImageSize(const std::string& bytes, ImageSize& out);
// The same for a file's first bytes.
bool readImageFileSize(const std::string& path, ImageSize& out);

}  // namespace eng
