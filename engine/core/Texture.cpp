// Texture.cpp
#include "engine/core/Texture.h"

#include "engine/core/AssetSource.h"

namespace eng {

// Wraps a back end image in a reference-counted texture and keeps loaded textures by asset name. A
// texture gets its handle at creation or through a decode function that runs on the first handle()
// call. The cache resolves a name to a path, asks the loader for the image and holds a reference
// to the result.
Texture2D::Texture2D(int w, int h, std::shared_ptr<void> handle)
    : width_(w), height_(h), handle_(std::move(handle)) {
    static uint64_t next = 0;
    serial_ = ++next;
}

Texture2D* Texture2D::create(int width, int height, std::shared_ptr<void> handle) {
    auto* texture = new Texture2D(width, height, std::move(handle));
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createDeferred(int width, int height, std::function<std::shared_ptr<void>()> decode) {
    auto* texture = new Texture2D(width, height, nullptr);
    texture->decode_ = std::move(decode);
    texture->autorelease();
    return texture;
}

void* Texture2D::handle() const {
    // The function is taken out and cleared before it runs, so decoding happens at most once.
    // After a failure, later calls return null without another attempt.
    if (decode_) {
        auto decode = std::move(decode_);
        decode_ = nullptr;
        handle_ = decode();
    }
    return handle_.get();
}

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second.get();
    std::string path = AssetSource::current().fullPath(name);
    Texture2D* texture = (loader_ && !path.empty()) ? loader_->loadImage(path) : nullptr;
    // A missing loader, an unresolved name and a failed load all end here. Nothing is stored, so
    // the next request for the name tries again and is counted again.
    if (!texture) {
        ++failed_;
        if (missObserver_) missObserver_(name);
        return nullptr;
    }
    textures_[name] = texture;
    return texture;
}

Texture2D* TextureCache::getTexture(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::addTexture(const std::string& name, Texture2D* texture) {
    if (texture) textures_[name] = texture;
}

// The loader and the miss observer stay set.
void TextureCache::removeAll() {
    textures_.clear();
    failed_ = 0;
}

}  // namespace eng
