// EngineDemo.cpp: a small scene that shows what the engine draws (sprites, a nine-slice panel, a
// label, lines, an action and the fade), runnable in a window or headless.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/backends/EngineRunner.h"
#include "engine/core/Actions.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/NineSliceSprite.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/Transition.h"

namespace {

using namespace eng;

// Ropes from a bobbing box up to the top of the window, drawn between the sky and the rest.
class DemoLayer : public Layer {
public:
    // Wraps a freshly built layer in a new scene. It is static so that both the launch code and
    // the layer's own timer can make a page.
    static Scene* scene(int page) {
        Scene* s = Scene::create();
        auto* layer = createNode<DemoLayer>();
        layer->build(page);
        s->addChild(layer);
        return s;
    }

    void build(int page) {
        Size win = Director::instance().getWinSize();
        Sprite* sky = Sprite::createWithRect(Rect(0, 0, win.width, win.height));
        sky->setColor(page == 0 ? Color3B(120, 190, 235) : Color3B(250, 210, 120));
        sky->setPosition(win.width / 2, win.height / 2);
        // The negative order puts the sky behind the layer's own drawing, the ropes; the other
        // children use 1 and above and come in front.
        addChild(sky, -1);

        figure_ = Sprite::createWithRect(Rect(0, 0, 80, 100));
        figure_->setColor(Color3B(240, 120, 90));
        figure_->setPosition(240, 480);
        // Rises 20 points and returns in 1.2 seconds, ending where it began so that the repeat
        // shows no jump.
        figure_->runAction(RepeatForever::create(
            Sequence::create({MoveTo::create(0.6f, {240, 500}), MoveTo::create(0.6f, {240, 480})})));
        addChild(figure_, 1);

        // The frame exists only if a sprite sheet supplied it. Otherwise a plain rectangle of the
        // same size and place stands in, so the demo also runs without that asset.
        if (SpriteFrameCache::instance().hasFrame("Window.webp")) {
            NineSliceSprite* panel = NineSliceSprite::createWithSpriteFrameName("Window.webp");
            panel->setContentSize(Size(400, 180));
            panel->setPosition(240, 200);
            addChild(panel, 2);
        } else {
            Sprite* panel = Sprite::createWithRect(Rect(0, 0, 400, 180));
            panel->setPosition(240, 200);
            addChild(panel, 2);
        }
        Label* label = Label::createWithSystemFont(
            page == 0 ? "ENGINE DEMO\nsprites, panel, label" : "AFTER THE FADE", "Courier", 24);
        label->setTextColor(Color4B(40, 60, 90, 255));
        label->setPosition(240, 200);
        addChild(label, 3);

        Sprite* spinner = Sprite::createWithRect(Rect(0, 0, 40, 40));
        spinner->setColor(Color3B(255, 255, 255));
        spinner->setPosition(400, 700);
        spinner->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
        addChild(spinner, 1);

        // Page 0 alone sets the timer, so the demo stops at page 1. That scene is built when the
        // timer fires after 1.5 seconds, and the fade takes another 0.5.
        if (page == 0)
            scheduleOnce(
                [](float) { Director::instance().replaceScene(TransitionFade::create(0.5f, scene(1))); },
                1.5f, "next");
    }

    void draw(Renderer& renderer, const AffineTransform& toWorld) override {
        // Read at every draw, so the rope ends follow the moving box. With the box at (240, 480)
        // the middle rope starts at (240, 530), the centre of its top edge.
        Vec2 centre = figure_->getPosition();
        std::vector<Vec2> ends;
        for (Vec2 offset : {Vec2(-30, 40), Vec2(0, 50), Vec2(30, 40)})
            ends.push_back(toWorld.apply(centre + offset));
        float top = Director::instance().getWinSize().height;
        // The points and the top are captured by value because the renderer may run this after
        // draw() has returned and its locals are gone.
        renderer.addCustom(0, [ends, top](Renderer& r) {
            for (Vec2 e : ends) r.drawLine(e, Vec2(e.x, top), 2, Color4B(142, 164, 175, 255));
        });
    }

private:
    Sprite* figure_ = nullptr;
};

class DemoApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        Director& d = Director::instance();
        // The fixed positions in build() assume this 480x800 space, where x 240 is the horizontal
        // centre.
        d.getView()->setDesignResolutionSize(480, 800, ResolutionPolicy::ExactFit);
        // Must come before the scene is built, since build() checks for the panel's frame at once.
        SpriteFrameCache::instance().addSpriteFramesWithFile("plist/popup.plist");
        d.runWithScene(DemoLayer::scene(0));
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    RunOptions options;
    std::string error;
    // A request for help and a parse error print the same text; the exit status tells them apart,
    // 0 for help and 2 for an error.
    if (!RunOptions::parse(args, options, error) || options.help) {
        std::fprintf(stderr, "%s\nusage: drelvan-engine-demo [options]\n%s", error.c_str(),
                     RunOptions::usage());
        return options.help ? 0 : 2;
    }
    // Being static, the pointer can be set by the hook without a capture and is still at hand for
    // the delete below. If the hook never runs it stays null, and deleting null does nothing.
    static DemoApp* app = nullptr;
    EngineHooks hooks;
    hooks.createApplication = [] { app = new DemoApp(); };
    int status = runEngine(options, hooks);
    delete app;
    return status;
}
