// SdlTextureLoader.cpp
#include "engine/backends/sdl/SdlTextureLoader.h"

#include <SDL_image.h>

#include <cmath>
#include <memory>

#include "engine/backends/sdl/TextRaster.h"
#include "engine/platform/Log.h"

namespace eng {

SdlTextureLoader::SdlTextureLoader(SDL_Renderer* renderer) : renderer_(renderer) {
    if (!TTF_WasInit()) TTF_Init();
    IMG_Init(IMG_INIT_PNG | IMG_INIT_WEBP);
}

SdlTextureLoader::~SdlTextureLoader() = default;

Texture2D* SdlTextureLoader::fromSurface(SDL_Surface* surface) {
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    int w = surface->w, h = surface->h;
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    std::shared_ptr<void> handle(texture, [](void* t) { SDL_DestroyTexture(static_cast<SDL_Texture*>(t)); });
    return Texture2D::create(w, h, std::move(handle));
}

Texture2D* SdlTextureLoader::loadImage(const std::string& fullPath) {
    SDL_Surface* surface = IMG_Load(fullPath.c_str());
    if (!surface) {
        logDebug("engine", "cannot load image %s: %s", fullPath.c_str(), IMG_GetError());
        return nullptr;
    }
    return fromSurface(surface);
}

const FontChain& SdlTextureLoader::chain(const std::string& family, int size) {
    std::unique_ptr<FontChain>& entry = chains_[std::make_pair(family, size)];
    if (!entry) entry = std::make_unique<FontChain>(family, size);
    return *entry;
}

Texture2D* SdlTextureLoader::renderText(const TextStyle& style) {
    if (style.text.empty()) return nullptr;
    int size = std::max(1, static_cast<int>(std::lround(style.fontSize * style.pixelScale)));
    auto wrap = static_cast<int>(std::max(0.0f, std::floor(style.maxWidth * style.pixelScale)));
    return fromSurface(rasteriseText(chain(style.fontName, size), style.text, wrap));
}

}  // namespace eng
