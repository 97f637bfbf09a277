// SdlTextureLoader.cpp
#include "engine/backends/sdl/SdlTextureLoader.h"

#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/backends/sdl/TextRaster.h"
#include "engine/platform/Log.h"

namespace eng {

// Makes textures from image files and from text. loadImage takes a PNG's size from its header and
// leaves decoding to a callback; other files are decoded at once. decodeImage and textureFrom
// split the same work so that the first half does not touch the renderer. renderText finds or
// opens a font chain for the family and pixel size and turns the rasterised surface into a
// texture. The renderer is held as a plain pointer, also inside the deferred callbacks, so it must
// outlive their use.
SdlTextureLoader::SdlTextureLoader(SDL_Renderer* renderer) : renderer_(renderer) {
    if (!TTF_WasInit()) TTF_Init();
    IMG_Init(IMG_INIT_PNG | IMG_INIT_WEBP);
}

SdlTextureLoader::~SdlTextureLoader() = default;

namespace {

// Takes the surface; null when the renderer cannot make a texture of it.
std::shared_ptr<void> textureOf(SDL_Renderer* renderer, SDL_Surface* surface) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    // Freed whether or not the texture was made, so a caller must not touch the surface after this
    // call.
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return std::shared_ptr<void>(texture, [](void* t) { SDL_DestroyTexture(static_cast<SDL_Texture*>(t)); });
}

SDL_Surface* loadSurface(const std::string& fullPath) {
    SDL_Surface* surface = IMG_Load(fullPath.c_str());
    if (!surface) logWarning("engine", "cannot load image %s: %s", fullPath.c_str(), IMG_GetError());
    return surface;
}

// A PNG's size from its header (signature, then the IHDR chunk), without decoding it.
bool pngSize(const std::string& path, int& w, int& h) {
    // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type,
    // then width at 16 and height at 20.
    unsigned char header[24];
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    bool read = std::fread(header, 1, sizeof header, file) == sizeof header;
    std::fclose(file);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!read || std::memcmp(header, kSignature, 8) != 0 || std::memcmp(header + 12, "IHDR", 4) != 0)
        return false;
    auto number = [&](int at) {
        // PNG stores numbers with the high byte first: 0, 0, 1, 44 gives 256 + 44 = 300.
        return (static_cast<long>(header[at]) << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) |
               header[at + 3];
    };
    long width = number(16), height = number(20);
    constexpr long kLargest = 16384;
    // A size outside these bounds counts as unreadable, so loadImage falls back to decoding the
    // file straight away.
    if (width <= 0 || height <= 0 || width > kLargest || height > kLargest) return false;
    w = static_cast<int>(width);
    h = static_cast<int>(height);
    return true;
}

}  // namespace

Texture2D* SdlTextureLoader::fromSurface(SDL_Surface* surface) {
    if (!surface) return nullptr;
    // The size is read first because textureOf frees the surface.
    int w = surface->w, h = surface->h;
    std::shared_ptr<void> handle = textureOf(renderer_, surface);
    return handle ? Texture2D::create(w, h, std::move(handle)) : nullptr;
}

Texture2D* SdlTextureLoader::loadImage(const std::string& fullPath) {
    int w = 0, h = 0;
    // Sheets are decoded when a screen first draws from them.
    if (pngSize(fullPath, w, h)) {
        // The local copy lets the callback capture the pointer and the path by value instead of
        // this, so it does not depend on the loader still existing.
        SDL_Renderer* renderer = renderer_;
        return Texture2D::createDeferred(w, h, [renderer, fullPath]() -> std::shared_ptr<void> {
            SDL_Surface* surface = loadSurface(fullPath);
            return surface ? textureOf(renderer, surface) : nullptr;
        });
    }
    return fromSurface(loadSurface(fullPath));
}

DecodedImage SdlTextureLoader::decodeImage(const std::string& fullPath) {
    DecodedImage image;
    SDL_Surface* surface = IMG_Load(fullPath.c_str());
    // Failure is not logged here; it shows as an image with null pixels, for which textureFrom
    // returns null.
    if (!surface) return image;
    image.width = surface->w;
    image.height = surface->h;
    image.pixels.reset(surface, [](void* s) { SDL_FreeSurface(static_cast<SDL_Surface*>(s)); });
    return image;
}

Texture2D* SdlTextureLoader::textureFrom(const DecodedImage& image) {
    // The surface still belongs to the image, so unlike textureOf this does not free it, and one
    // image can be turned into a texture more than once.
    auto* surface = static_cast<SDL_Surface*>(image.pixels.get());
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    std::shared_ptr<void> handle(texture, [](void* t) { SDL_DestroyTexture(static_cast<SDL_Texture*>(t)); });
    return Texture2D::create(image.width, image.height, std::move(handle));
}

const FontChain& SdlTextureLoader::chain(const std::string& family, int size) {
    // A new key starts as a null pointer and is filled below. Each family and size pair keeps its
    // own open faces, and the chain lives on the heap, so the returned reference survives later
    // additions.
    std::unique_ptr<FontChain>& entry = chains_[std::make_pair(family, size)];
    if (!entry) entry = std::make_unique<FontChain>(family, size);
    return *entry;
}

Texture2D* SdlTextureLoader::renderText(const TextStyle& style) {
    if (style.text.empty()) return nullptr;
    // The font is opened at its final pixel size, at least 1: 12.4 points at scale 2 gives 24.8,
    // rounded to 25.
    int size = std::max(1, static_cast<int>(std::lround(style.fontSize * style.pixelScale)));
    // Rounded down so that the wrap width does not exceed the allowed one: 100.5 at scale 1.5
    // gives 150, not 151. Negative widths become 0.
    auto wrap = static_cast<int>(std::max(0.0f, std::floor(style.maxWidth * style.pixelScale)));
    return fromSurface(rasteriseText(chain(style.fontName, size), style.text, wrap));
}

}  // namespace eng
