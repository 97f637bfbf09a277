// ImageHeaderEntry.cpp: the first bytes of a downloaded image, read for its declared size.
#include "FuzzEntries.h"
#include "engine/core/ImageHeader.h"

namespace fuzz {

int imageHeader(const std::uint8_t* data, std::size_t size) {
    eng::ImageSize image;
    if (eng::readImageSize(text(data, size), image) &&
        (image.width <= 0 || image.height <= 0 || image.pixels() <= 0))
        fail("image_header", "a size read that is not positive");
    return 0;
}

}  // namespace fuzz
