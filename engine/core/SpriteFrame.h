// SpriteFrame.h: a named picture inside a texture, and the cache of frames read from sheets.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/Texture.h"

namespace eng {

class SpriteFrame : public Ref {
public:
    // rect: the picture in texture pixels (its unrotated size); offset: where the trimmed picture's
    // centre sits from the centre of the untrimmed original, y up; originalSize: untrimmed size.
    static SpriteFrame* create(Texture2D* texture, Rect rect, bool rotated, Vec2 offset, Size originalSize);
    static SpriteFrame* create(Texture2D* texture, Rect rect) {
        return create(texture, rect, false, {}, rect.size);
    }
    Texture2D* texture() const { return texture_.get(); }
    const Rect& rect() const { return rect_; }
    bool rotated() const { return rotated_; }
    Vec2 offset() const { return offset_; }
    Size originalSize() const { return originalSize_; }

private:
    SpriteFrame() = default;
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();
    // Reads a property-list sheet (formats 1 to 3) and its texture. Returns false, adding nothing,
    // when the sheet or its texture cannot be read.
    bool addSpriteFramesWithFile(const std::string& plistName);
    // Parses a sheet already in memory; the texture is given.
    bool addSpriteFramesFromText(const std::string& plistText, Texture2D* texture, const std::string& source);
    // Why the last sheet parsed from text was refused, naming the sheet and the bad value; "" after
    // a sheet that was read.
    const std::string& lastRejection() const { return rejection_; }
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when unknown; every miss is counted.
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    bool hasFrame(const std::string& name) const { return frames_.count(name) != 0; }
    std::size_t frameCount() const { return frames_.size(); }
    std::size_t failedLookups() const { return failed_; }
    // Told the name of every frame asked for and not found.
    void setMissObserver(std::function<void(const std::string&)> observer) {
        missObserver_ = std::move(observer);
    }
    void removeAll();

private:
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::string rejection_;
    std::size_t failed_ = 0;
    std::function<void(const std::string&)> missObserver_;
};

}  // namespace eng
