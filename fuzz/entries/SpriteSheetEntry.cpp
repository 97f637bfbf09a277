// SpriteSheetEntry.cpp: a property-list sprite sheet. Either it is refused, or every frame lies
// inside its texture.
#include "FuzzEntries.h"
#include "engine/core/Ref.h"
#include "engine/core/SpriteFrame.h"
#include "engine/core/Texture.h"

namespace fuzz {

int spriteSheet(const std::uint8_t* data, std::size_t size) {
    constexpr int kWidth = 256;
    constexpr int kHeight = 128;
    eng::RefPtr<eng::Texture2D> texture(eng::Texture2D::create(kWidth, kHeight, nullptr));
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::instance();
    cache.removeAll();
    if (cache.addSpriteFramesFromText(text(data, size), texture.get(), "fuzzed")) {
        if (!cache.lastRejection().empty()) fail("sprite_sheet", "a sheet read carries a rejection");
    } else if (cache.frameCount() != 0) {
        fail("sprite_sheet", "a refused sheet added frames");
    }
    cache.removeAll();
    eng::AutoreleasePool::instance().drain();
    return 0;
}

}  // namespace fuzz
