// SpriteSheetTest.cpp: property-list sheets, sprites, nine-slice panels and labels.
#include <gtest/gtest.h>

#include "engine/core/AssetSource.h"
#include "engine/core/Label.h"
#include "engine/core/NineSliceSprite.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "support/EngineTestSupport.h"

namespace eng::test {
namespace {

// Loads fixture sheets and images through the frame and texture caches, then checks the frames'
// figures and the quads the test device recorded. The fixture points the shared asset source at
// the fixture directory and puts the saved one back afterwards. Lookup and frame counts are
// compared with absolute numbers, so the tests depend on caches that start out empty. Quad corners
// run bottom left, bottom right, top left, top right, with y pointing up.
class Sheets : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        saved_ = AssetSource::current();
        AssetSource::current().resolve = [](const std::string& name) {
            return std::string(DRELVAN_FIXTURES) + "/engine/" + name;
        };
    }
    void TearDown() override {
        // Put back before the base class cleans up, the reverse of the order in SetUp.
        AssetSource::current() = saved_;
        EngineTest::TearDown();
    }
    AssetSource saved_;
};

TEST_F(Sheets, FormatTwoSheetGivesFramesWithRectOffsetRotationAndSourceSize) {
    auto& cache = SpriteFrameCache::instance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("sheet2_256x128.plist"));
    SpriteFrame* yes = cache.getSpriteFrameByName("Yes.webp");
    ASSERT_NE(yes, nullptr);
    EXPECT_EQ(yes->rect(), Rect(2, 2, 100, 60));
    EXPECT_FALSE(yes->rotated());
    EXPECT_EQ(yes->texture()->width(), 256);
    SpriteFrame* trimmed = cache.getSpriteFrameByName("Trimmed.webp");
    ASSERT_NE(trimmed, nullptr);
    EXPECT_TRUE(trimmed->rotated());
    EXPECT_EQ(trimmed->offset(), Vec2(5, -3));
    EXPECT_EQ(trimmed->originalSize(), Size(60, 100));

    Sprite* sprite = Sprite::createWithSpriteFrameName("Trimmed.webp");
    ASSERT_NE(sprite, nullptr);
    // The sprite takes the size of the untrimmed picture, not of the piece stored in the sheet.
    EXPECT_EQ(sprite->getContentSize(), Size(60, 100));
    EXPECT_EQ(Sprite::createWithSpriteFrameName("Nope.webp"), nullptr);
    EXPECT_EQ(cache.failedLookups(), 1u);
}

TEST_F(Sheets, FormatThreeSheetAndTrimmedFramePlacement) {
    auto& cache = SpriteFrameCache::instance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("sheet3_128x128.plist"));
    ASSERT_TRUE(cache.hasFrame("Num0.webp"));
    EXPECT_EQ(cache.getSpriteFrameByName("Num0.webp")->rect(), Rect(0, 0, 30, 40));

    ASSERT_TRUE(cache.addSpriteFramesWithFile("sheet2_256x128.plist"));
    Scene* scene = Scene::create();
    Sprite* sprite = Sprite::createWithSpriteFrameName("Trimmed.webp");
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    Director::instance().runWithScene(scene);
    frames(1);
    ASSERT_EQ(device.ops.size(), 1u);
    // 60 x 100 original centred at (100, 100): its box starts at (70, 50); the 40 x 80 picture is
    // centred in it and moved by (5, -3).
    EXPECT_EQ(device.ops[0].quad.corners[0], Vec2(70 + 10 + 5, 50 + 10 - 3));
    EXPECT_EQ(device.ops[0].quad.corners[3], Vec2(70 + 10 + 5 + 40, 50 + 10 - 3 + 80));
    // The corners describe the upright 40 x 80 picture; that it lies turned in the sheet shows
    // only in this flag.
    EXPECT_TRUE(device.ops[0].quad.rotated);
}

TEST_F(Sheets, BrokenSheetsAddNothing) {
    auto& cache = SpriteFrameCache::instance();
    EXPECT_FALSE(cache.addSpriteFramesWithFile("missing.plist"));
    EXPECT_FALSE(cache.addSpriteFramesWithFile("outside_64x64.plist"));  // frame past the texture edge
    // The text breaks off inside the dictionary. The texture is given ready-made, so the text
    // alone makes this fail.
    EXPECT_FALSE(cache.addSpriteFramesFromText("<plist><dict><key>frames</key>",
                                               Texture2D::create(8, 8, nullptr), "t"));
    EXPECT_EQ(cache.frameCount(), 0u);
}

TEST_F(Sheets, ImageFileSpriteAndUntexturedRectangle) {
    Sprite* logo = Sprite::create("logo_480x800.png");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->getContentSize(), Size(480, 800));
    EXPECT_EQ(Sprite::create("missing.png"), nullptr);
    EXPECT_EQ(TextureCache::instance().failedLookups(), 1u);

    Sprite* white = Sprite::createWithRect(Rect(0, 0, 480, 800));
    white->setPosition(240, 400);
    Scene* scene = Scene::create();
    scene->addChild(white);
    Director::instance().runWithScene(scene);
    frames(1);
    ASSERT_EQ(device.ops.size(), 1u);
    EXPECT_EQ(device.ops[0].quad.texture, nullptr);
    EXPECT_EQ(device.ops[0].color, Color4B(255, 255, 255, 255));
    EXPECT_EQ(device.ops[0].quad.corners[0], Vec2(0, 0));
    EXPECT_EQ(device.ops[0].quad.corners[3], Vec2(480, 800));
}

TEST_F(Sheets, NineSliceKeepsCornersUnscaled) {
    // No pixels are needed, only the size: 90 in three parts gives slices of 30.
    Texture2D* texture = Texture2D::create(90, 90, nullptr);
    SpriteFrameCache::instance().addSpriteFrame(SpriteFrame::create(texture, Rect(0, 0, 90, 90)),
                                                "Window.webp");
    NineSliceSprite* panel = NineSliceSprite::createWithSpriteFrameName("Window.webp");
    ASSERT_NE(panel, nullptr);
    panel->setContentSize(Size(300, 200));
    // With the anchor at the bottom left, panel coordinates and world coordinates are the same.
    panel->setAnchorPoint(Vec2());
    Scene* scene = Scene::create();
    scene->addChild(panel);
    Director::instance().runWithScene(scene);
    frames(1);
    ASSERT_EQ(device.ops.size(), 9u);
    // Slices are drawn row by row from the top left, so 0, 4 and 8 are the top-left, centre and
    // bottom-right ones. Texture rectangles count y from the top, corners from the bottom: the top
    // slice ends at 200 and starts at 170.
    const QuadCommand& topLeft = device.ops[0].quad;
    EXPECT_EQ(topLeft.textureRect, Rect(0, 0, 30, 30));
    EXPECT_EQ(topLeft.corners[2], Vec2(0, 200));
    EXPECT_EQ(topLeft.corners[1], Vec2(30, 170));
    const QuadCommand& bottomRight = device.ops[8].quad;
    EXPECT_EQ(bottomRight.textureRect, Rect(60, 60, 30, 30));
    EXPECT_EQ(bottomRight.corners[0], Vec2(270, 0));
    EXPECT_EQ(bottomRight.corners[3], Vec2(300, 30));
    // The centre takes what the corners leave: 300 - 60 = 240 wide and 200 - 60 = 140 high.
    const QuadCommand& centre = device.ops[4].quad;
    EXPECT_EQ(centre.corners[0], Vec2(30, 30));
    EXPECT_EQ(centre.corners[3], Vec2(270, 170));
}

TEST_F(Sheets, LabelSizesToItsTextAndDrawsTinted) {
    Label* label = Label::createWithSystemFont("HELLO", "Courier", 20);
    ASSERT_NE(label, nullptr);
    // Each letter is 10 wide at size 20 here, so five letters make 50 and two make 20.
    EXPECT_EQ(label->getContentSize(), Size(50, 20));
    label->setString("HI");
    EXPECT_EQ(label->getContentSize(), Size(20, 20));
    label->setTextColor(Color4B(10, 20, 30, 200));
    label->setPosition(100, 100);
    Scene* scene = Scene::create();
    scene->addChild(label);
    Director::instance().runWithScene(scene);
    frames(1);
    ASSERT_EQ(device.ops.size(), 1u);
    EXPECT_EQ(device.ops[0].color, Color4B(10, 20, 30, 200));
    // The 20 x 20 label is centred on (100, 100), so its corner lies 10 below and to the left.
    EXPECT_EQ(device.ops[0].quad.corners[0], Vec2(90, 90));
}

}  // namespace
}  // namespace eng::test
