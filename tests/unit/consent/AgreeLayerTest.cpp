// AgreeLayerTest.cpp: the agreement screen on the real pictures: layout, tick boxes, links, OK
// and the back key.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../menus/ScreenTestEnv.h"
#include "AgreeTestEnv.h"
#include "app/InitScene.h"
#include "consent/AgreeLayer.h"
#include "consent/AgreeLayout.h"
#include "engine/core/Menu.h"

namespace {

// The board is 480 x 800, so on the 480 x 800 design space its coordinates are the screen's.
const eng::Vec2 kServiceBox(100, 475);
const eng::Vec2 kPrivacyBox(100, 385);
const eng::Vec2 kServiceLink(400, 475);
const eng::Vec2 kPrivacyLink(400, 385);
// The OK item's own position is (240, 10); this point lies 35 units higher, on the button.
const eng::Vec2 kOk(240, 45);

// ScreenTestEnv supplies the host, the taps and the frames, AgreeTestEnv the policy server and the
// stored settings. Each test begins with the agreement layer on show and the server's answer
// already handled.
class AgreeLayerTest : public ScreenTestEnv, public AgreeTestEnv {
protected:
    void SetUp() override {
        ScreenTestEnv::SetUp();
        setUpAgreement(host);
        // setUpAgreement gives the host no policy site, and without one the links would open
        // nothing.
        host.textAnswers[method("agm_getPolicyBase")] = "https://policy.test";
        // This call sends the policy request. Its answer is delivered before the host's record is
        // cleared, so the calls counted in a test come from the layer alone.
        ASSERT_TRUE(manager()->is_AgreeSceneView());
        answerArrives();
        host.clear();
        show(AgreeLayer::scene());
        layer = showing<AgreeLayer>();
        ASSERT_NE(layer, nullptr);
    }
    void TearDown() override {
        // Runs while the engine is still set up, since it waits for open requests and delivers
        // their answers.
        tearDownAgreement();
        ScreenTestEnv::TearDown();
    }
    eng::Sprite* board() const { return dynamic_cast<eng::Sprite*>(layer->getChildren().at(0)); }
    // The visible tick marks, by position.
    std::vector<eng::Vec2> ticks() const {
        std::vector<eng::Vec2> shown;
        for (eng::Sprite* sprite : childrenOf<eng::Sprite>(board()))
            if (showsFile(sprite, agreeLayout::kCheck) && sprite->isVisible())
                shown.push_back(sprite->getPosition());
        return shown;
    }
    int calls(const std::string& name) const {
        int n = 0;
        for (const auto& call : host.calls) n += call.method == name;
        return n;
    }

    AgreeLayer* layer = nullptr;
};

TEST_F(AgreeLayerTest, TheBoardFillsTheScreenWithTwoRowsTheirLinksAndADisabledOk) {
    eng::Sprite* b = board();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(showsFile(b, agreeLayout::kBoard));
    EXPECT_EQ(b->getPosition(), eng::Vec2(240, 400));
    EXPECT_FLOAT_EQ(b->getScaleX(), 1.0f);
    EXPECT_EQ(layer->getScaleX(), 1.0f);

    const std::vector<std::pair<const char*, eng::Vec2>> pictures = {
        {agreeLayout::kInBoard, eng::Vec2(240, 785)},
        {agreeLayout::kServiceRow, eng::Vec2(240, 475)},
        {agreeLayout::kPrivacyRow, eng::Vec2(240, 385)}};
    // Collected so that a missing picture is noticed: the position check runs only for pictures
    // that are found and would pass on a bare board.
    std::vector<std::string> files;
    for (eng::Sprite* sprite : childrenOf<eng::Sprite>(b)) {
        for (const auto& picture : pictures) {
            if (!showsFile(sprite, picture.first)) continue;
            files.push_back(picture.first);
            EXPECT_EQ(sprite->getPosition(), picture.second) << picture.first;
        }
    }
    EXPECT_EQ(files.size(), 3u);
    EXPECT_TRUE(ticks().empty());

    std::vector<eng::Menu*> menus = childrenOf<eng::Menu>(b);
    ASSERT_EQ(menus.size(), 1u);
    std::vector<int> tags;
    for (eng::MenuItemSprite* item : childrenOf<eng::MenuItemSprite>(menus[0]))
        tags.push_back(item->getTag());
    // Tags are compared in child order, not sorted, so a change in the order of the items fails
    // here too.
    EXPECT_EQ(tags, (std::vector<int>{0, 2, 1, 3, 4}));
    EXPECT_FALSE(layer->okItem()->isEnabled());
    EXPECT_EQ(layer->okItem()->getPosition(), eng::Vec2(240, 10));
}

TEST_F(AgreeLayerTest, TickingBothBoxesEnablesOkAndUntickingDisablesItAgain) {
    tap(kServiceBox);
    EXPECT_TRUE(layer->isServiceChecked());
    // The mark sits at x = 60 although the tap was at x = 100: the touch area reaches beyond the
    // mark.
    EXPECT_EQ(ticks(), std::vector<eng::Vec2>{eng::Vec2(60, 475)});
    EXPECT_FALSE(layer->okItem()->isEnabled());
    // A disabled OK must swallow the tap and leave the very same layer in place.
    tap(kOk);
    EXPECT_EQ(showing<AgreeLayer>(), layer);

    tap(kPrivacyBox);
    EXPECT_EQ(ticks().size(), 2u);
    EXPECT_TRUE(layer->okItem()->isEnabled());

    tap(kServiceBox);
    EXPECT_FALSE(layer->isServiceChecked());
    EXPECT_EQ(ticks(), std::vector<eng::Vec2>{eng::Vec2(60, 385)});
    EXPECT_FALSE(layer->okItem()->isEnabled());
    // OK was enabled for a while but never pressed in that state, and enabling it alone must not
    // ask for consent.
    EXPECT_EQ(calls("ump_consentRequest"), 0);
}

TEST_F(AgreeLayerTest, TheLinksOpenTheTwoPolicyPages) {
    tap(kServiceLink);
    tap(kPrivacyLink);
    std::vector<std::string> opened;
    for (const auto& call : host.calls)
        if (call.method == "agm_openUrl") opened.push_back(call.args.at(0).s);
    EXPECT_EQ(opened, (std::vector<std::string>{
                          "https://policy.test/terms?game=com.tavelin.drelvan&lang=ko&os=aos",
                          "https://policy.test/personal?game=com.tavelin.drelvan&lang=ko&os=aos"}));
    // The links share their rows with the boxes, at x = 400 against x = 100, so a tap on a link
    // must not tick its row.
    EXPECT_FALSE(layer->isServiceChecked());
    EXPECT_FALSE(layer->isPrivacyChecked());
}

TEST_F(AgreeLayerTest, OkStoresTheAgreementAsksForConsentAndGoesStraightToTheSplash) {
    tap(kServiceBox);
    tap(kPrivacyBox);
    tap(kOk);
    EXPECT_EQ(calls("ump_consentRequest"), 1);
    EXPECT_EQ(policyVer(), 20220101);
    EXPECT_EQ(chkDay(), 7);
    // The Director changes scenes on a frame, so one is run. No fade may be in progress after it.
    frames(1);
    EXPECT_FALSE(fading());
    EXPECT_NE(showing<InitScene>(), nullptr);
}

TEST_F(AgreeLayerTest, TheBackKeyEndsTheGameWithoutAnAgreement) {
    // Both boxes are ticked first, so the agreement was one tap away; leaving by the back key
    // still stores nothing.
    tap(kServiceBox);
    tap(kPrivacyBox);
    backKey();
    EXPECT_TRUE(eng::Director::instance().isEndRequested());
    EXPECT_EQ(policyVer(), 0);
    EXPECT_EQ(calls("ump_consentRequest"), 0);
}

}  // namespace
