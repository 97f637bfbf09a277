// SdlTextureLoader.cpp
#include "engine/backends/sdl/SdlTextureLoader.h"

#include <SDL_image.h>

#include <cmath>
#include <memory>

#include "engine/backends/sdl/FontCatalog.h"
#include "engine/platform/Log.h"

namespace eng {

SdlTextureLoader::SdlTextureLoader(SDL_Renderer* renderer) : renderer_(renderer) {
    if (!TTF_WasInit()) TTF_Init();
    IMG_Init(IMG_INIT_PNG | IMG_INIT_WEBP);
}

SdlTextureLoader::~SdlTextureLoader() {
    for (auto& entry : fonts_) TTF_CloseFont(entry.second);
}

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

TTF_Font* SdlTextureLoader::font(const std::string& file, int size) {
    auto key = std::make_pair(file, size);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(file.c_str(), size);
    fonts_[key] = font;
    return font;
}

Texture2D* SdlTextureLoader::renderText(const TextStyle& style) {
    if (style.text.empty()) return nullptr;
    std::string file = FontCatalog::fileFor(style.fontName, style.text);
    int size = std::max(1, static_cast<int>(std::lround(style.fontSize * style.pixelScale)));
    TTF_Font* f = file.empty() ? nullptr : font(file, size);
    if (!f) return nullptr;
    auto wrap = static_cast<Uint32>(std::max(0.0f, std::floor(style.maxWidth * style.pixelScale)));
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(f, style.text.c_str(), SDL_Color{255, 255, 255, 255}, wrap);
    return fromSurface(surface);
}

}  // namespace eng
