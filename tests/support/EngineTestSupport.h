// EngineTestSupport.h: a recording render device, a texture loader that needs no files, and a
// fixture that gives each test a fresh director.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/core/SpriteFrame.h"
#include "engine/core/Texture.h"

namespace eng::test {

// One recorded draw call. For a Quad, from, to and width stay zero; for a Line, quad stays
// default. The color is filled in for both kinds, so a test can check it without looking at kind.
struct DrawnOp {
    enum class Kind { Quad, Line } kind;
    QuadCommand quad;
    Vec2 from, to;
    float width = 0;
    Color4B color;
};

class RecordingDevice : public RenderDevice {
public:
    // Clearing here means ops holds just the latest frame's calls, in drawing order, while frames
    // keeps counting over the device's whole life.
    void beginFrame(Color4B) override { ops.clear(); }
    void drawQuad(const QuadCommand& quad) override {
        ops.push_back({DrawnOp::Kind::Quad, quad, {}, {}, 0, quad.color});
    }
    void drawLine(Vec2 from, Vec2 to, float width, Color4B color) override {
        ops.push_back({DrawnOp::Kind::Line, {}, from, to, width, color});
    }
    void endFrame() override { ++frames; }
    std::vector<DrawnOp> ops;
    int frames = 0;
};

// Every image is 64 x 64 unless its name holds "WxH"; text is 10 points wide a character.
class FakeTextureLoader : public TextureLoader {
public:
    // Goes through decodeImage, so both ways of loading agree on sizes and on which images fail.
    // Only successful loads are added to loaded; textures made by textureFrom are not.
    Texture2D* loadImage(const std::string& fullPath) override {
        DecodedImage image = decodeImage(fullPath);
        if (!image.pixels) return nullptr;
        loaded.push_back(fullPath);
        return Texture2D::create(image.width, image.height, nullptr);
    }
    // The first "WxH" anywhere in the full path counts, directories included: "bg_480x800.png"
    // gives 480 by 800. A path containing "missing" yields an image with null pixels, which the
    // callers here treat as a failed load.
    DecodedImage decodeImage(const std::string& fullPath) override {
        if (fullPath.find("missing") != std::string::npos) return {};
        int w = 64, h = 64;
        std::smatch size;
        static const std::regex pattern("([0-9]+)x([0-9]+)");
        if (std::regex_search(fullPath, size, pattern)) {
            w = std::stoi(size[1]);
            h = std::stoi(size[2]);
        }
        // The shared int is only a non-null marker for a decoded image; it holds no picture data.
        return {w, h, std::make_shared<int>(0)};
    }
    Texture2D* textureFrom(const DecodedImage& image) override {
        return image.pixels ? Texture2D::create(image.width, image.height, nullptr) : nullptr;
    }
    Texture2D* renderText(const TextStyle& style) override {
        if (style.text.empty()) return nullptr;
        // The length is in bytes, so "Score" at size 20 gives 50 x 20, but a character of two
        // UTF-8 bytes counts as 20 points wide.
        return Texture2D::create(static_cast<int>(style.text.size()) * 10, static_cast<int>(style.fontSize),
                                 nullptr);
    }
    std::vector<std::string> loaded;
};

class EngineTest : public ::testing::Test {
protected:
    // The director and the caches are singletons shared by all tests in the process, so whatever
    // an earlier test left is dropped before this fixture's device and loader are plugged in.
    void SetUp() override {
        Director& d = Director::instance();
        d.purge();
        View* view = View::create("test", Size(480, 800));
        view->setDesignResolutionSize(480, 800, ResolutionPolicy::ExactFit);
        d.setView(view);
        d.renderer().setDevice(&device);
        TextureCache::instance().removeAll();
        TextureCache::instance().setLoader(&loader);
        SpriteFrameCache::instance().removeAll();
    }
    // device and loader are members that die with the fixture while the singletons live on, so
    // their pointers must be taken back here. The skip setting, observer and hook are reset so
    // that they do not carry over into the next test.
    void TearDown() override {
        Director& d = Director::instance();
        d.purge();
        d.renderer().setDevice(nullptr);
        d.renderer().setSkipUnchanged(false);
        d.renderer().invalidate();
        d.setSceneObserver(nullptr);
        d.setFrameHook(nullptr);
        AutoreleasePool::instance().drain();
        SpriteFrameCache::instance().removeAll();
        TextureCache::instance().removeAll();
        TextureCache::instance().setLoader(nullptr);
    }
    void frames(int n, float dt = 1.0f / 60) {
        // Time passes only through these calls: frames(30) at the default step advances the
        // director by about half a second.
        for (int i = 0; i < n; ++i) Director::instance().mainLoop(dt);
    }
    RecordingDevice device;
    FakeTextureLoader loader;
    // Outlives the scenes a test leaves running, which may log while they are taken down.
    std::vector<std::string> log;
};

}  // namespace eng::test
