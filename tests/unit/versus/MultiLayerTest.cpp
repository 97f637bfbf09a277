// MultiLayerTest.cpp: the matching screen over the main menu (an accepted invitation, the match-ready
// record, the 40 s limit, a failed match, a new request right after a failed one, records it does
// not consume) and the VS screen's boxes.
#include <string>
#include <vector>

#include "VersusTestEnv.h"
#include "data/dDataManager.h"
#include "engine/core/Label.h"
#include "host/HostMessage.h"
#include "menus/MainScene.h"
#include "versus/MultiLayer.h"

namespace {

using Messages = std::vector<std::vector<int>>;

// A frame is recognised by identity with the cached one, so the name must be in the frame cache.
// Nodes that are not sprites give false.
bool showsFrame(const eng::Node* node, const std::string& frame) {
    auto* sprite = dynamic_cast<const eng::Sprite*>(node);
    return sprite &&
           sprite->getSpriteFrame() == eng::SpriteFrameCache::instance().getSpriteFrameByName(frame);
}

// Looks at direct children only and keeps their order, which lets the tests pick sprites by index.
template <typename T>
std::vector<T*> childrenOf(const eng::Node* parent) {
    std::vector<T*> found;
    for (eng::Node* child : parent->getChildren())
        if (auto* typed = dynamic_cast<T*>(child)) found.push_back(typed);
    return found;
}

std::vector<std::string> texts(const eng::Node* box) {
    std::vector<std::string> out;
    for (eng::Label* label : childrenOf<eng::Label>(box)) out.push_back(label->getString());
    return out;
}

// Starts from the main menu, because the matching screen opens as a child of it. The tests feed
// opponent records with send, let frames pass so that the screen's tick reads them, then check the
// net state and the messages sent to the host.
class Matching : public VersusTestEnv {
protected:
    // The main menu acting on an accepted invitation.
    void acceptInvitation() {
        useWord("apple");
        menu = run<MainScene>(MainScene::scene());
        // The signed-in state is set by hand before the callback that reports the accepted
        // invitation; the frame after it lets the menu act.
        net()->signedIn = true;
        DrelVanCallbacks::doneGooPlayAcceptInvite();
        frames(1);
    }
    // A request that ends with the record letter, then a new one accepted half a tick later.
    void failThenRequestAgain(int letter) {
        acceptInvitation();
        send({letter});
        // Half a tick is too short for the first screen to have read its record, so the new
        // request arrives while both the old screen and its failure are still around.
        frames(kFramesPerTick / 2);
        // Leaves only the second request's messages for the checks that follow.
        host.clear();
        DrelVanCallbacks::doneGooPlayAcceptInvite();
        frames(1);
    }
    // Gives the first matching screen under the menu, or null when there is none. It reads menu,
    // so it must not be called once the menu scene has been replaced.
    MultiLayer* matching() const {
        std::vector<MultiLayer*> layers = childrenOf<MultiLayer>(menu);
        return layers.empty() ? nullptr : layers.front();
    }
    MainScene* menu = nullptr;
};

}  // namespace

TEST_F(Matching, AnAcceptedInvitationOpensTheSpinningMatchingScreen) {
    acceptInvitation();
    MultiLayer* layer = matching();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLocalZOrder(), 3);
    EXPECT_TRUE(net()->matchRequested);
    EXPECT_EQ(dGamehandler::SharedInstance()->mode, MODE_VERSUS);
    EXPECT_EQ(hostMessages(HOST_VS_INVITATIONS), (Messages{{110, 31, 0}}));
    // The order of the children is part of the check: the backdrop comes first, so the two parts
    // of the loading sign are drawn over it.
    std::vector<eng::Sprite*> sprites = childrenOf<eng::Sprite>(layer);
    ASSERT_EQ(sprites.size(), 3u);
    EXPECT_TRUE(showsFrame(sprites[0], "Bg.webp"));
    EXPECT_EQ(sprites[0]->getOpacity(), 200);
    EXPECT_TRUE(showsFrame(sprites[1], "loading00.png"));
    EXPECT_TRUE(showsFrame(sprites[2], "loading01.png"));
    float before = sprites[1]->getRotation();
    frames(15);
    EXPECT_NE(sprites[1]->getRotation(), before) << "the sign turns";
}

TEST_F(Matching, TheMatchReadyRecordEntersTheVersusScene) {
    acceptInvitation();
    // Forgets the invitation's message, so the codes compared below are just those sent on
    // entering the versus scene, in their order.
    host.clear();
    send({'b'});
    frames(kFramesPerTick);
    MultiPlayScene* versus = running<MultiPlayScene>();
    ASSERT_NE(versus, nullptr);
    // The request is over and its record used up; either one left behind would be carried into the
    // versus scene.
    EXPECT_FALSE(net()->matchRequested);
    EXPECT_TRUE(net()->receivedMessages.empty());
    std::vector<int> codes = hostCodes();
    EXPECT_EQ(codes, (std::vector<int>{58, 126, 50}));
    EXPECT_EQ(childrenOf<MultiLayer>(versus).size(), 1u) << "the versus scene brings its VS screen";
}

TEST_F(Matching, NoOpponentWithinFortySecondsClosesTheScreenAndTellsTheHost) {
    acceptInvitation();
    // A record this screen has no use for is not consumed while it waits. It is dropped when the
    // screen times out, which is why the queue is empty at the end.
    send({'h', 3, 1});  // not for this screen: it stays at the front
    // Stops 30 frames short of forty ticks, where the screen must still be open and silent. The
    // second wait goes well past the limit.
    frames(kFramesPerTick * 40 - 30);
    ASSERT_NE(matching(), nullptr);
    EXPECT_EQ(net()->receivedMessages.size(), 1u);
    EXPECT_TRUE(hostMessages(HOST_VS_MATCH_TIMEOUT).empty());
    frames(kFramesPerTick + 30);
    EXPECT_EQ(matching(), nullptr);
    EXPECT_EQ(hostMessages(HOST_VS_MATCH_TIMEOUT), (Messages{{115, 0, 0}}));
    EXPECT_FALSE(net()->matchRequested);
    EXPECT_TRUE(net()->receivedMessages.empty());
    EXPECT_NE(running<MainScene>(), nullptr);
}

TEST_F(Matching, AFailedMatchOrALeavingOpponentClosesTheScreenAtTheNextTick) {
    for (int letter : {'l', 'j'}) {
        acceptInvitation();
        send({letter});
        frames(kFramesPerTick);
        EXPECT_EQ(matching(), nullptr) << static_cast<char>(letter);
        EXPECT_FALSE(net()->matchRequested);
        EXPECT_TRUE(net()->receivedMessages.empty());
        // Ends the scene, so that the second letter starts from a new menu and not from one that
        // already had a failed match.
        eng::Director::instance().purge();
    }
}

// A new request made half a tick after the earlier one failed, before that one's screen has
// ticked: neither that screen nor the failure it was sent may close the new request.
TEST_F(Matching, ANewRequestSoonAfterAFailedOneGoesOnToItsMatch) {
    for (int letter : {'l', 'j'}) {
        failThenRequestAgain(letter);
        // A full tick is enough for the old screen to close. The request flag must survive that,
        // because by now it belongs to the new request.
        frames(kFramesPerTick);
        EXPECT_TRUE(net()->matchRequested) << static_cast<char>(letter);
        EXPECT_EQ(childrenOf<MultiLayer>(menu).size(), 1u) << "the old screen is gone";
        EXPECT_EQ(hostMessages(HOST_VS_INVITATIONS), (Messages{{110, 31, 0}}));
        // The surviving screen has to be a working one: it still takes the match-ready record and
        // enters the versus scene.
        send({'b'});
        frames(kFramesPerTick);
        EXPECT_NE(running<MultiPlayScene>(), nullptr) << static_cast<char>(letter);
        EXPECT_TRUE(hostMessages(HOST_VS_MATCH_TIMEOUT).empty());
        EXPECT_TRUE(hostMessages(HOST_VS_LEAVE).empty());
        eng::Director::instance().purge();
    }
}

TEST_F(Matching, ANewRequestAfterAFailedOneRunsOnItsOwnTimeLimit) {
    failThenRequestAgain('l');
    // Past the old screen's 40 s, short of the new one's.
    frames(kFramesPerTick * 40 + 10);
    EXPECT_TRUE(hostMessages(HOST_VS_MATCH_TIMEOUT).empty());
    EXPECT_TRUE(net()->matchRequested);
    // One more tick takes the new screen over its own limit. Exactly one timeout message by then
    // shows that the old screen sent none.
    frames(kFramesPerTick);
    EXPECT_EQ(hostMessages(HOST_VS_MATCH_TIMEOUT), (Messages{{115, 0, 0}}));
    EXPECT_EQ(matching(), nullptr);
}

TEST_F(Matching, TheVsBoxesMeetThenPartWithTheRedSignAndItsSound) {
    // The flag and both scores are set before the scene opens, because the VS boxes show them. No
    // nation is given for the opponent, so that side falls back to the "none" flag.
    net()->loadNation("kr");
    net()->ReceiveEnemyScore(7, 3);
    dDataManager::SharedInstance()->saveRareData(DATA_MULTIWIN, 2);
    enter("apple");
    MultiLayer* vs = childrenOf<MultiLayer>(scene).front();
    std::vector<eng::Sprite*> boxes;
    // The boxes come out in child order, the player's own first and the opponent's second.
    for (eng::Sprite* sprite : childrenOf<eng::Sprite>(vs))
        if (showsFrame(sprite, "VSBox.webp")) boxes.push_back(sprite);
    ASSERT_EQ(boxes.size(), 2u);
    // Half a box width: when the boxes touch at the centre line x = 240, their centres lie this
    // far to either side of it.
    float half = boxes[0]->getContentSize().width / 2;
    EXPECT_EQ(texts(boxes[0]), (std::vector<std::string>{"ME", "W2 L0"}));
    EXPECT_EQ(texts(boxes[1]), (std::vector<std::string>{"PLAYER", "W7 L3"}));
    eng::Texture2D* own = eng::TextureCache::instance().addImage("nationflag/kr.png");
    eng::Texture2D* none = eng::TextureCache::instance().addImage("nationflag/none.png");
    EXPECT_EQ(childrenOf<eng::Sprite>(boxes[0]).front()->getTexture(), own);
    EXPECT_EQ(childrenOf<eng::Sprite>(boxes[1]).front()->getTexture(), none) << "no nation reported";

    // The scene's first frame has run: 0.3 s later the boxes touch at the centre.
    frames(17);
    EXPECT_NEAR(boxes[0]->getPositionX(), 240 - half, 1);
    EXPECT_NEAR(boxes[1]->getPositionX(), 240 + half, 1);
    // Empties the sound list, so the later check sees only what is played as the boxes part.
    takeSounds();
    frames(20);
    // Each box ends 40 further out than where they touched. They are at rest now, so the tolerance
    // is much tighter than before.
    EXPECT_NEAR(boxes[0]->getPositionX(), 240 - half - 40, 0.01);
    EXPECT_NEAR(boxes[1]->getPositionX(), 240 + half + 40, 0.01);
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"sound_and/vs.ogg"}));
    bool red = false;
    // The red sign is searched for by frame and position, since its place among the children does
    // not matter.
    for (eng::Sprite* sprite : childrenOf<eng::Sprite>(vs))
        red = red || (showsFrame(sprite, "VSRed.webp") && sprite->getPosition() == eng::Vec2(240, 350));
    EXPECT_TRUE(red);
}
