// AgreeStartupTest.cpp: the launch asks the terms agreement first; a Korean device without an
// agreement starts on the agreement screen, any other start on the splash.
#include <gtest/gtest.h>

#include "../menus/ScreenTestEnv.h"
#include "AgreeTestEnv.h"
#include "app/GameApplication.h"
#include "app/InitScene.h"
#include "consent/AgreeLayer.h"

namespace {

// Runs the real launch with the agreement check in front and looks at the first scene shown. The
// launch helper runs one frame so that the chosen scene is running before a test inspects it.
// Consent is requested at launch only when the splash comes first; the agreement screen holds it
// back.
class AgreeStartupTest : public ScreenTestEnv, public AgreeTestEnv {
protected:
    void SetUp() override {
        ScreenTestEnv::SetUp();
        setUpAgreement(host);
    }
    void TearDown() override {
        // The scenes go before the application object, and the agreement's open requests are
        // finished before the screen environment is taken down.
        eng::Director::instance().purge();
        moduleShutdown();
        tearDownAgreement();
        ScreenTestEnv::TearDown();
    }
    void launch() {
        moduleStartup();
        ASSERT_TRUE(eng::Application::getInstance()->applicationDidFinishLaunching());
        frames(1);
    }
    int consentRequests() const {
        int n = 0;
        for (const auto& call : host.calls) n += call.method == "ump_consentRequest";
        return n;
    }
};

TEST_F(AgreeStartupTest, AKoreanDeviceWithoutAnAgreementStartsOnTheAgreementScreen) {
    launch();
    EXPECT_NE(showing<AgreeLayer>(), nullptr);
    EXPECT_EQ(consentRequests(), 0);
    // The screen was already up without the answer; waiting here makes the request count final.
    answerArrives();
    EXPECT_EQ(policyRequests(), 1);
}

TEST_F(AgreeStartupTest, AKoreanDeviceWithAFreshAgreementGoesToTheSplash) {
    // One day old against an interval of seven, so neither the screen nor a recheck is due.
    storeAgreement(std::to_string(kNow - kDay), 20220101, 7);
    launch();
    EXPECT_NE(showing<InitScene>(), nullptr);
    EXPECT_EQ(consentRequests(), 1);
    EXPECT_EQ(policyRequests(), 0);
}

TEST_F(AgreeStartupTest, AnyOtherLanguageGoesToTheSplashWithoutAskingTheServer) {
    host.textAnswers[method("agm_getLanguage")] = "en";
    launch();
    EXPECT_NE(showing<InitScene>(), nullptr);
    EXPECT_EQ(consentRequests(), 1);
    // Waits first, so that a request sent by mistake would have been counted.
    answerArrives();
    EXPECT_EQ(policyRequests(), 0);
}

}  // namespace
