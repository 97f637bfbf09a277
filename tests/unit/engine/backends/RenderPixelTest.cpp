// RenderPixelTest.cpp: scenes drawn by the SDL software renderer, checked pixel by pixel where a
// fault would show.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/backends/sdl/SdlRenderDevice.h"
#include "engine/backends/sdl/SdlTextureLoader.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/NineSliceSprite.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/Transition.h"

namespace eng::test {
namespace {

// Alpha is left out: the tests compare only the colour that ends up on the surface.
struct Pixel {
    uint8_t r, g, b;
};

class Pixels : public ::testing::Test {
protected:
    void SetUp() override {
        // The surface has the design size, so one point is one pixel. at() takes the colours apart
        // by shifts that fit this pixel format, so the two must change together.
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 480, 800, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        Director& d = Director::instance();
        // Clears whatever an earlier test left in the director before the new view and device go
        // in.
        d.purge();
        view_ = View::create("test", Size(480, 800));
        view_->setDesignResolutionSize(480, 800, ResolutionPolicy::ExactFit);
        d.setView(view_.get());
        device_ = std::make_unique<SdlRenderDevice>(renderer_, view_.get());
        d.renderer().setDevice(device_.get());
        loader_ = std::make_unique<SdlTextureLoader>(renderer_);
        TextureCache::instance().setLoader(loader_.get());
        scene_ = Scene::create();
        d.runWithScene(scene_);
    }
    // The order matters: scenes, pooled objects and both caches let go of their textures first,
    // because an SDL texture has to be destroyed before its renderer. Loader and device are
    // unhooked before they are deleted, and the surface goes last because the renderer draws into
    // it.
    void TearDown() override {
        Director& d = Director::instance();
        d.purge();
        AutoreleasePool::instance().drain();
        SpriteFrameCache::instance().removeAll();
        TextureCache::instance().removeAll();
        TextureCache::instance().setLoader(nullptr);
        d.renderer().setDevice(nullptr);
        loader_.reset();
        device_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    // One sixtieth of a second per call, so timed effects can be counted in frames.
    void frame() { Director::instance().mainLoop(1.0f / 60); }

    // Design point (y up) -> the pixel drawn there.
    Pixel at(int x, int y) const {
        // Surface rows run from the top and design points from the bottom: y = 0 is row 799 and y
        // = 799 is row 0. The pitch is in bytes and may exceed the row's visible width.
        const auto* row = static_cast<const uint8_t*>(surface_->pixels) + (799 - y) * surface_->pitch;
        uint32_t v = 0;
        std::memcpy(&v, row + 4 * x, sizeof v);
        return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    }

    // A texture of w x h whose four quadrants are red, green, blue and white (top-left clockwise).
    Texture2D* quadrantTexture(int w, int h) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        const Uint32 colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFFFFFFFF, 0xFF0000FF};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Bit 1 is the lower half and bit 0 the right half, with y running down: in a 40 x
                // 40 texture the pixel (30, 30) gives 2 + 1 = 3, blue. That is why white stands
                // before blue in the array.
                int q = (y >= h / 2 ? 2 : 0) + (x >= w / 2 ? 1 : 0);
                static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = colours[q];
            }
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
        // The texture has its own copy of the pixels, so the surface can go now. The texture is
        // destroyed by the deleter below when its last owner lets go.
        SDL_FreeSurface(s);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        return Texture2D::create(w, h, std::shared_ptr<void>(t, [](void* p) {
                                     SDL_DestroyTexture(static_cast<SDL_Texture*>(p));
                                 }));
    }

    // The surface and renderer are plain pointers that TearDown frees; scene_ is borrowed from the
    // director and is not released here.
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    RefPtr<View> view_;
    std::unique_ptr<SdlRenderDevice> device_;
    std::unique_ptr<SdlTextureLoader> loader_;
    Scene* scene_ = nullptr;
};

TEST_F(Pixels, TintedSpriteMultipliesItsTexture) {
    Sprite* sprite =
        Sprite::createWithSpriteFrame(SpriteFrame::create(quadrantTexture(40, 40), Rect(0, 0, 40, 40)));
    sprite->setPosition(100, 100);
    // Each channel is multiplied by tint / 255: white gives (255, 128, 0), while red has no green
    // for the tint to act on.
    sprite->setColor(Color3B(255, 128, 0));
    scene_->addChild(sprite);
    frame();
    // The sprite is centred on (100, 100) and covers 80 to 120 each way, so (90, 90) lies well
    // inside the lower left quadrant.
    Pixel bottomLeft = at(90, 90);  // white quadrant, tinted
    EXPECT_EQ(bottomLeft.r, 255);
    EXPECT_NEAR(bottomLeft.g, 128, 2);
    EXPECT_EQ(bottomLeft.b, 0);
    Pixel topLeft = at(90, 110);  // red stays red
    EXPECT_EQ(topLeft.r, 255);
    EXPECT_EQ(topLeft.g, 0);
}

TEST_F(Pixels, RotatedChildCornerLandsWhereTheTransformSays) {
    Node* parent = Node::create();
    parent->setPosition(200, 400);
    Sprite* child =
        Sprite::createWithSpriteFrame(SpriteFrame::create(quadrantTexture(40, 40), Rect(0, 0, 40, 40)));
    child->setRotation(90);  // clockwise: the top-left (red) quadrant goes to the top-right
    child->setScale(2);
    parent->addChild(child);
    scene_->addChild(parent);
    frame();
    // Scaled to 80 x 80, the child reaches 40 points from the parent's position: 30 is inside and
    // 45 outside. A turn the wrong way would put another colour here.
    Pixel topRight = at(200 + 30, 400 + 30);
    EXPECT_EQ(topRight.r, 255);
    EXPECT_EQ(topRight.g, 0);
    EXPECT_EQ(topRight.b, 0);
    Pixel outside = at(200 + 45, 400 + 45);
    EXPECT_EQ(outside.r, 0);
}

TEST_F(Pixels, OpacityBlendsOverWhatIsBelow) {
    Sprite* below = Sprite::createWithRect(Rect(0, 0, 100, 100));
    below->setColor(Color3B(0, 0, 255));
    below->setPosition(240, 400);
    Sprite* above = Sprite::createWithRect(Rect(0, 0, 100, 100));
    above->setColor(Color3B(255, 0, 0));
    above->setOpacity(128);
    above->setPosition(240, 400);
    scene_->addChild(below);
    scene_->addChild(above);
    frame();
    Pixel p = at(240, 400);
    // Red keeps 128/255 of its 255, which is 128, and blue the remaining 127. The margin of 3
    // allows for rounding.
    EXPECT_NEAR(p.r, 128, 3);
    EXPECT_NEAR(p.b, 127, 3);
}

TEST_F(Pixels, NineSliceCornersStayUnscaled) {
    // 30 x 30 texture: 15-pixel quadrants; the centre cell is (10, 10, 10, 10), so corners are
    // 10 x 10 and keep their colour right up to 10 points from the panel's edges.
    SpriteFrame* frame30 = SpriteFrame::create(quadrantTexture(30, 30), Rect(0, 0, 30, 30));
    NineSliceSprite* panel = NineSliceSprite::createWithSpriteFrame(frame30, Rect(10, 10, 10, 10));
    panel->setContentSize(Size(300, 200));
    // Anchored at its lower left corner, the panel covers x from 50 to 350 and y from 100 to 300,
    // which the sums below rely on.
    panel->setAnchorPoint(Vec2());
    panel->setPosition(50, 100);
    scene_->addChild(panel);
    frame();
    // Eight points in from both edges is inside the 10 x 10 corner cell, which has to show its own
    // quadrant's colour.
    Pixel topLeftCorner = at(50 + 8, 100 + 200 - 8);
    EXPECT_EQ(topLeftCorner.r, 255);
    EXPECT_EQ(topLeftCorner.g, 0);
    Pixel bottomRightCorner = at(50 + 300 - 8, 100 + 8);  // blue quadrant
    EXPECT_EQ(bottomRightCorner.b, 255);
    EXPECT_EQ(bottomRightCorner.r, 0);
    Pixel outside = at(50 + 302, 100 + 8);
    EXPECT_EQ(outside.b, 0);
}

TEST_F(Pixels, TwoPointLineHasItsColourAndWidth) {
    // A node that draws nothing but the line, passed to the renderer as a custom command. The line
    // is 2 points wide, so x = 103 is clear of it, and y = 95 is below its start.
    struct Lines : Node {
        void draw(Renderer& renderer, const AffineTransform&) override {
            renderer.addCustom(0, [](Renderer& r) {
                r.drawLine({100, 100}, {100, 800}, 2, Color4B(142, 164, 175, 255));
            });
        }
    };
    scene_->addChild(createNode<Lines>());
    frame();
    Pixel on = at(100, 300);
    EXPECT_EQ(on.r, 142);
    EXPECT_EQ(on.g, 164);
    EXPECT_EQ(on.b, 175);
    EXPECT_EQ(at(103, 300).r, 0);
    EXPECT_EQ(at(100, 95).r, 0);
}

TEST_F(Pixels, LabelDrawsGlyphsInItsColour) {
    Label* label = Label::createWithSystemFont("WWWW", "Courier", 40);
    ASSERT_NE(label, nullptr);
    ASSERT_GT(label->getContentSize().width, 40);
    label->setTextColor(Color4B(0, 255, 0, 255));
    label->setPosition(240, 400);
    scene_->addChild(label);
    frame();
    // Glyph shapes depend on the font found on the machine, so the test counts pixels instead of
    // naming one. The thresholds leave out the blended edges of the strokes.
    int green = 0;
    Size s = label->getContentSize();
    for (int y = 400 - static_cast<int>(s.height / 2); y < 400 + s.height / 2; ++y)
        for (int x = 240 - static_cast<int>(s.width / 2); x < 240 + s.width / 2; ++x)
            if (at(x, y).g > 200 && at(x, y).r < 50) ++green;
    EXPECT_GT(green, 100);
}

// Checks the measured width alone and draws no frame: a text whose characters were dropped would
// come out too narrow.
TEST_F(Pixels, LabelShowsKoreanAndThaiGlyphs) {
    for (const char* text : {"\xea\xb2\x8c\xec\x9e\x84", "\xe0\xb9\x80\xe0\xb8\x81\xe0\xb8\xa1"}) {
        Label* label = Label::createWithSystemFont(text, "Arial", 30);
        ASSERT_NE(label, nullptr);
        EXPECT_GT(label->getContentSize().width, 20) << text;
    }
}

TEST_F(Pixels, FadeDarkensMidTransition) {
    Sprite* white = Sprite::createWithRect(Rect(0, 0, 480, 800));
    white->setPosition(240, 400);
    scene_->addChild(white);
    frame();
    EXPECT_EQ(at(240, 400).r, 255);
    Scene* next = Scene::create();
    Sprite* white2 = Sprite::createWithRect(Rect(0, 0, 480, 800));
    white2->setPosition(240, 400);
    next->addChild(white2);
    // The fade takes 0.5 s, or 30 frames: the old scene darkens over the first 15 and the new one
    // appears over the rest. Both scenes are white, so the brightness read is the fade's alone.
    Director::instance().replaceScene(TransitionFade::create(0.5f, next));
    frame();
    for (int i = 0; i < 7; ++i) frame();  // an eighth of a second in: half dark
    EXPECT_NEAR(at(240, 400).r, 128, 20);
    // Together with the first frame and the seven before, this makes 15 frames, or 0.25 s.
    for (int i = 0; i < 7; ++i) frame();  // the middle: black
    EXPECT_LT(at(240, 400).r, 20);
    // Reaches frame 35, past the end at 30, so the new scene must stand at full brightness.
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(at(240, 400).r, 255);
}

}  // namespace
}  // namespace eng::test
