// SdlTextureLoader.h: image files through SDL2_image and text through SDL2_ttf, as textures of
// one SDL_Renderer.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/backends/sdl/FontChain.h"
#include "engine/core/Texture.h"

namespace eng {

// Makes textures for images and styled text, tied to the renderer given at construction. An image
// can be loaded in one call, or decoded first into a DecodedImage that is turned into a texture by
// a second call. The loader cannot be copied, as it alone owns its font chains.
class SdlTextureLoader : public TextureLoader {
public:
    explicit SdlTextureLoader(SDL_Renderer* renderer);
    ~SdlTextureLoader() override;
    SdlTextureLoader(const SdlTextureLoader&) = delete;
    SdlTextureLoader& operator=(const SdlTextureLoader&) = delete;

    Texture2D* loadImage(const std::string& fullPath) override;
    DecodedImage decodeImage(const std::string& fullPath) override;
    Texture2D* textureFrom(const DecodedImage& image) override;
    Texture2D* renderText(const TextStyle& style) override;

private:
    Texture2D* fromSurface(SDL_Surface* surface);
    const FontChain& chain(const std::string& family, int size);
    SDL_Renderer* renderer_;
    // Keyed by family and size together, so one family at sizes 20 and 32 has two entries.
    std::map<std::pair<std::string, int>, std::unique_ptr<FontChain>> chains_;
};

}  // namespace eng
