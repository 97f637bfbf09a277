// Texture.h: an image the render device can draw, and the cache that loads each file once.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace eng {

class Texture2D : public Ref {
public:
    // `handle` is the back end's own image object; it is freed with the texture.
    static Texture2D* create(int width, int height, std::shared_ptr<void> handle);
    // A texture whose picture is decoded when it is first drawn (a sheet that no screen shown so
    // far uses costs neither the time nor the memory). `decode` gives the handle, null on failure.
    static Texture2D* createDeferred(int width, int height, std::function<std::shared_ptr<void>()> decode);
    int width() const { return width_; }
    int height() const { return height_; }
    Size size() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
    // Decodes a deferred texture on first use; null when that failed.
    void* handle() const;
    // Unique for the process: a new texture may reuse a freed one's address, never its serial.
    uint64_t serial() const { return serial_; }

private:
    Texture2D(int w, int h, std::shared_ptr<void> handle);
    int width_, height_;
    uint64_t serial_;
    mutable std::shared_ptr<void> handle_;
    mutable std::function<std::shared_ptr<void>()> decode_;
};

struct TextStyle {
    std::string text;
    std::string fontName;  // a family name such as "Courier"; the back end maps it to a font file
    float fontSize = 12;
    float maxWidth = 0;    // wrap at this width in points; 0: only explicit line breaks
    float pixelScale = 1;  // pixels per point the text is rasterised at (sharp when scaled up)
};

// Pixels decoded from a file, held in the back end's own form; empty when decoding failed.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::shared_ptr<void> pixels;
};

// Turns files and text into textures; supplied by the back end (SDL, or a test double).
class TextureLoader {
public:
    virtual ~TextureLoader() = default;
    // An autoreleased texture, or null when the file cannot be read or decoded.
    virtual Texture2D* loadImage(const std::string& fullPath) = 0;
    // Decodes without making a texture; safe on any thread, so a large image can be decoded off the
    // frame. Then, on the engine thread, the texture of what it gave (null for an empty one).
    virtual DecodedImage decodeImage(const std::string& fullPath) = 0;
    virtual Texture2D* textureFrom(const DecodedImage& image) = 0;
    // White glyphs on transparent, left aligned; null for empty text or a failure.
    virtual Texture2D* renderText(const TextStyle& style) = 0;
};

class TextureCache {
public:
    static TextureCache& instance();
    void setLoader(TextureLoader* loader) { loader_ = loader; }
    TextureLoader* loader() const { return loader_; }
    // Loads an asset image once (names resolved through AssetSource); null when it fails.
    Texture2D* addImage(const std::string& name);
    Texture2D* getTexture(const std::string& name) const;
    // Keeps a texture made elsewhere (decoded off the frame) under a name, as addImage would.
    void addTexture(const std::string& name, Texture2D* texture);
    void removeAll();
    // Names that failed to load, counted once per request (a test asks for zero).
    std::size_t failedLookups() const { return failed_; }
    // Told the name of every image that failed to load.
    void setMissObserver(std::function<void(const std::string&)> observer) {
        missObserver_ = std::move(observer);
    }

private:
    TextureLoader* loader_ = nullptr;
    std::map<std::string, RefPtr<Texture2D>> textures_;
    std::size_t failed_ = 0;
    std::function<void(const std::string&)> missObserver_;
};

}  // namespace eng
