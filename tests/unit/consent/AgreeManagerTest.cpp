// AgreeManagerTest.cpp: the start check, the policy-version answer and the stored agreement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AgreeTestEnv.h"

namespace {

// Runs the agreement manager without a screen, against a loopback server whose answer each test
// chooses, and reads the stored settings back. The helper startCheck asks whether the screen is
// needed, then waits for the answer and delivers it on this thread. A valid stored time, version
// and interval keep the screen away; an accepted answer moves cdnState from 0 to 1, while agreeing
// before it arrives sets 2. Resetting the manager keeps the stored settings, which is how a test
// imitates the next start of the game.
class AgreeManagerTest : public DataTestEnv, public AgreeTestEnv {
protected:
    void SetUp() override {
        DataTestEnv::SetUp();
        // The environment states its frozen clock twice, here in seconds and there in
        // milliseconds. If the two drifted apart, every age computed from kNow would be wrong, so
        // the setup stops at once.
        ASSERT_EQ(kNow * 1000, kStartMillis);
        setUpAgreement(host);
    }
    void TearDown() override {
        tearDownAgreement();
        DataTestEnv::TearDown();
    }
    bool startCheck() {
        // The decision is taken before the answer is delivered, so it rests on the stored settings
        // and the language, never on this start's answer.
        const bool shown = manager()->is_AgreeSceneView();
        answerArrives();
        return shown;
    }
    std::vector<std::string> methodsCalled() const {
        std::vector<std::string> names;
        for (const auto& call : host.calls) names.push_back(call.method);
        return names;
    }
};

TEST_F(AgreeManagerTest, OnlyALanguageBeginningWithKoIsChecked) {
    struct Case {
        const char* language;
        bool korean;
    };
    // Two letters decide, in either case, and whatever follows them is ignored. A single "k" is
    // too short to match.
    const Case cases[] = {{"ko", true},  {"KO", true}, {"ko-KR", true}, {"kO_kr", true},
                          {"en", false}, {"k", false}, {"", false},     {"zh-TW", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        AgreeManager::resetInstance();
        host.clear();
        host.textAnswers[method("agm_getLanguage")] = c.language;
        // The server's count runs on through the loop, so each case compares against its own
        // starting value.
        const int before = policyRequests();
        EXPECT_EQ(startCheck(), c.korean);
        EXPECT_EQ(policyRequests() - before, c.korean ? 1 : 0);
        if (!c.korean) {
            // The language is the only thing asked of the host: the check ends before the package
            // name or the server address is fetched.
            EXPECT_EQ(methodsCalled(), std::vector<std::string>{"agm_getLanguage"});
            EXPECT_EQ(manager()->packageName, "");
        } else {
            EXPECT_EQ(manager()->packageName, "com.tavelin.drelvan");
            EXPECT_EQ(manager()->osName, "aos");
            EXPECT_EQ(manager()->checkTime, kNow);
        }
    }
    // Without Korean nothing was stored; the Korean starts stored only the answer time.
    EXPECT_EQ(policyVer(), 0);
}

TEST_F(AgreeManagerTest, AHostThatCannotReportTheLanguageCountsAsNotKorean) {
    // No answer at all, unlike the empty text in the cases above.
    host.textAnswers.erase(method("agm_getLanguage"));
    EXPECT_FALSE(startCheck());
    EXPECT_EQ(policyRequests(), 0);
}

TEST_F(AgreeManagerTest, WithoutAValidStoredAgreementTheScreenIsShownAndTheServerAsked) {
    struct Case {
        const char* name;
        std::string time;
        int version, days;
    };
    // Each row breaks one part of an otherwise complete agreement, apart from the first, which has
    // none. The time must be a positive number within range, and version and interval must be
    // positive. 253402300800 is the first second of the year 10000, just past the limit.
    const Case cases[] = {{"nothing stored", "", 0, 0},
                          {"no time", "", 20220101, 7},
                          {"no interval", std::to_string(kNow), 20220101, 0},
                          {"no version", std::to_string(kNow), 0, 7},
                          {"damaged interval", std::to_string(kNow), 20220101, -3},
                          {"time not a number", "yesterday", 20220101, 7},
                          {"time zero", "0", 20220101, 7},
                          {"time near the lowest 64-bit number", "-9223372036854775807", 20220101, 7},
                          {"time at the highest 64-bit number", "9223372036854775807", 20220101, 7},
                          {"time beyond 64 bits", "99999999999999999999", 20220101, 7},
                          {"time after the year 9999", "253402300800", 20220101, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AgreeManager::resetInstance();
        storeAgreement(c.time, c.version, c.days);
        const int before = policyRequests();
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(startCheck());
        const std::string logged = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(policyRequests() - before, 1);
        // Picks out the four out-of-range times, which have 12 to 20 characters. The current time
        // has 10 and "yesterday" 9, so neither is expected in the log.
        if (c.time.size() > 11) {
            EXPECT_NE(logged.find(c.time + " is out of range"), std::string::npos) << logged;
        }
    }
}

TEST_F(AgreeManagerTest, AStoredAgreementIsRecheckedOnceTheIntervalHasPassed) {
    struct Case {
        double daysAgo;
        bool asked;
    };
    // The limit is inclusive: at 7.0 days the age is 604800 seconds and the server is asked, at
    // 6.9 days it is 596160 and it is not. A saved time two days in the future counts as not yet
    // due.
    const Case cases[] = {{0, false}, {6.9, false}, {7.0, true}, {30, true}, {-2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.daysAgo);
        AgreeManager::resetInstance();
        const auto saved = kNow - static_cast<long long>(c.daysAgo * kDay);
        storeAgreement(std::to_string(saved), 20220101, 7);
        server.answer("200 OK", R"({"version":20220101,"chkday":7})");
        const int before = policyRequests();
        // Even when a recheck is due the screen stays away, because the stored agreement holds
        // until an answer says otherwise.
        EXPECT_FALSE(startCheck());
        EXPECT_EQ(policyRequests() - before, c.asked ? 1 : 0);
        EXPECT_EQ(savedTime(), c.asked ? std::to_string(kNow) : std::to_string(saved));
        EXPECT_EQ(policyVer(), 20220101);
    }
}

TEST_F(AgreeManagerTest, ARecheckThatFindsANewVersionVoidsTheAgreementForTheNextStart) {
    storeAgreement(std::to_string(kNow - 8 * kDay), 20220101, 7);
    // The version differs from the stored 20220101, so the stored version becomes 0 while the
    // interval stays at 7 and the new 3 is not taken. The time is renewed all the same.
    server.answer("200 OK", R"({"version":20240301,"chkday":3})");
    EXPECT_FALSE(startCheck());
    EXPECT_EQ(policyVer(), 0);
    EXPECT_EQ(chkDay(), 7);
    EXPECT_EQ(savedTime(), std::to_string(kNow));

    AgreeManager::resetInstance();
    // The screen appears now because a stored version of 0 is no valid agreement.
    EXPECT_TRUE(startCheck());
}

TEST_F(AgreeManagerTest, ARecheckWithTheSameVersionTakesANewInterval) {
    // Eight days against an interval of seven makes the recheck due. As the version matches, the
    // answer's interval of 3 replaces the stored 7.
    storeAgreement(std::to_string(kNow - 8 * kDay), 20220101, 7);
    server.answer("200 OK", R"({"version":20220101,"chkday":3})");
    EXPECT_FALSE(startCheck());
    EXPECT_EQ(policyVer(), 20220101);
    EXPECT_EQ(chkDay(), 3);
    EXPECT_EQ(savedTime(), std::to_string(kNow));
}

TEST_F(AgreeManagerTest, AgreeingAfterTheAnswerStoresTheServersVersionAndInterval) {
    server.answer("200 OK", R"({"version":20240301,"chkday":5})");
    EXPECT_TRUE(startCheck());
    EXPECT_EQ(manager()->cdnState, 1);
    // Arrival stores just the time. Version and interval wait in the manager until the player
    // agrees, which cdn_data_save records.
    EXPECT_EQ(savedTime(), std::to_string(kNow));
    EXPECT_EQ(policyVer(), 0);
    manager()->cdn_data_save();
    EXPECT_EQ(policyVer(), 20240301);
    EXPECT_EQ(chkDay(), 5);

    AgreeManager::resetInstance();
    // The stored age is zero, below the new interval of five days, so this start needs neither
    // screen nor request.
    EXPECT_FALSE(startCheck());
}

TEST_F(AgreeManagerTest, AgreeingBeforeTheAnswerStoresTheFallbacksAndTheLateAnswerOnlyItsTime) {
    // Called directly and not through startCheck, so the answer is still undelivered when the
    // agreement is saved.
    EXPECT_TRUE(manager()->is_AgreeSceneView());
    manager()->cdn_data_save();
    EXPECT_EQ(manager()->cdnState, 2);
    EXPECT_EQ(policyVer(), 20220101);
    EXPECT_EQ(chkDay(), 7);
    EXPECT_EQ(savedTime(), std::to_string(kNow));

    // The late answer is imitated by hand: the clock and checkTime move on a minute and the body
    // goes straight to json_proc. Its version and interval differ from the stored ones, so any
    // wrongful overwrite would show, and only the time moves to kNow + 60.
    eng::WallClock::freezeAt((kNow + 60) * 1000);
    manager()->checkTime = kNow + 60;
    manager()->json_proc(R"({"version":20240301,"chkday":2})");
    EXPECT_EQ(policyVer(), 20220101);
    EXPECT_EQ(chkDay(), 7);
    EXPECT_EQ(savedTime(), std::to_string(kNow + 60));
}

TEST_F(AgreeManagerTest, AnAnswerThatIsNotAPolicyDocumentChangesNothing) {
    // Well-formed JSON nested 5000 levels deep. It has to be turned down without the parser
    // exhausting the stack.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    // Covers text that does not parse, roots that are not objects, a missing version, and versions
    // that are text, zero, negative, fractional, boolean or too large for a 32-bit int.
    const char* const bodies[] = {"",
                                  "not json",
                                  "[1,2]",
                                  "20240301",
                                  R"({"chkday":3})",
                                  R"({"version":"20240301"})",
                                  R"({"version":0})",
                                  R"({"version":-4})",
                                  R"({"version":1.5})",
                                  R"({"version":99999999999})",
                                  R"({"version":true})"};
    std::vector<std::string> all(std::begin(bodies), std::end(bodies));
    all.push_back(deep);
    // Stored once, before the loop. As no body may change it, the agreement is still eight days
    // old in every case and the server is asked each time.
    storeAgreement(std::to_string(kNow - 8 * kDay), 20220101, 7);
    for (const std::string& body : all) {
        SCOPED_TRACE(body.substr(0, 40));
        AgreeManager::resetInstance();
        server.answer("200 OK", body);
        const int before = policyRequests();
        EXPECT_FALSE(startCheck());
        EXPECT_EQ(policyRequests() - before, 1);
        EXPECT_EQ(manager()->cdnState, 0);
        EXPECT_EQ(policyVer(), 20220101);
        EXPECT_EQ(chkDay(), 7);
        EXPECT_EQ(savedTime(), std::to_string(kNow - 8 * kDay));
    }
}

TEST_F(AgreeManagerTest, AnIntervalThatIsNotAPositiveWholeNumberReadsAsSevenDays) {
    // Absent, zero, negative, text and null intervals all become 7, while the version of 5 is
    // still accepted. A bad interval does not reject an answer; a bad version does.
    const char* const bodies[] = {R"({"version":5})", R"({"version":5,"chkday":0})",
                                  R"({"version":5,"chkday":-1})", R"({"version":5,"chkday":"3"})",
                                  R"({"version":5,"chkday":null})"};
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        AgreeManager::resetInstance();
        manager()->json_proc(body);
        EXPECT_EQ(manager()->cdnPolicyVer, 5);
        EXPECT_EQ(manager()->cdnChkDay, 7);
    }
}

TEST_F(AgreeManagerTest, OnlyAWholeAnswerWithStatus200IsRead) {
    struct Case {
        const char* status;
        const char* body;
        int version;
    };
    // The error answers carry readable documents with versions of their own, so a body read
    // despite its status would show up as 32 or 33.
    const Case cases[] = {{"200 OK", R"({"version":31,"chkday":4})", 31},
                          {"404 Not Found", R"({"version":32,"chkday":4})", 0},
                          {"500 Internal Server Error", R"({"version":33})", 0},
                          {"204 No Content", "", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        AgreeManager::resetInstance();
        server.answer(c.status, c.body);
        // The first case stores an answer time but no version, so the screen is still due in the
        // later ones.
        EXPECT_TRUE(startCheck());
        EXPECT_EQ(manager()->cdnPolicyVer, c.version);
        EXPECT_EQ(manager()->cdnState, c.version ? 1 : 0);
    }
}

TEST_F(AgreeManagerTest, TheBodyIsReadUpToItsFirstZeroByte) {
    // The zero byte is added as a char, because a string literal passed as a C string would end
    // there. The text after it would spoil the JSON, so reading version 41 proves the cut.
    server.answer("200 OK", std::string(R"({"version":41,"chkday":2})") + '\0' + "trailing garbage");
    EXPECT_TRUE(startCheck());
    EXPECT_EQ(manager()->cdnPolicyVer, 41);
    EXPECT_EQ(manager()->cdnChkDay, 2);
}

TEST_F(AgreeManagerTest, AnOversizedAnswerIsNotRead) {
    // The padding alone is 65536 characters. The document is otherwise valid, so its size is the
    // sole reason to refuse it, and not even the answer time is stored.
    server.answer("200 OK", R"({"version":51,"pad":")" + std::string(64 * 1024, 'x') + "\"}");
    EXPECT_TRUE(startCheck());
    EXPECT_EQ(manager()->cdnState, 0);
    EXPECT_EQ(savedTime(), "");
}

TEST_F(AgreeManagerTest, WithoutAUsableContentDeliveryBaseNothingIsRequested) {
    // Refused are an empty base, schemes other than http and https, an address without a host, one
    // with a space and one that brings its own query.
    const char* const bases[] = {"",           "file:///etc",           "ftp://127.0.0.1",    "http://",
                                 "http://a b", "http://127.0.0.1/?x=1", "javascript:alert(1)"};
    for (const char* base : bases) {
        SCOPED_TRACE(base);
        AgreeManager::resetInstance();
        host.textAnswers[method("agm_getCdnBase")] = base;
        EXPECT_TRUE(startCheck());
        EXPECT_EQ(manager()->cdnState, 0);
    }
    host.textAnswers.erase(method("agm_getCdnBase"));
    AgreeManager::resetInstance();
    EXPECT_TRUE(startCheck());
    // Checked once for the whole test: the count covers every base in the loop as well as the host
    // that gives no answer.
    EXPECT_EQ(policyRequests(), 0);
}

TEST_F(AgreeManagerTest, ABaseWithATrailingSlashStillReachesTheDocument) {
    // Both slashes must be trimmed, since the document path begins with its own. The count below
    // covers that exact path only.
    host.textAnswers[method("agm_getCdnBase")] = server.base() + "//";
    server.answer("200 OK", R"({"version":61})");
    EXPECT_TRUE(startCheck());
    EXPECT_EQ(policyRequests(), 1);
    EXPECT_EQ(manager()->cdnPolicyVer, 61);
}

TEST_F(AgreeManagerTest, PolicyPagesOpenThroughTheHostWithEncodedQueryValues) {
    host.textAnswers[method("agm_getPolicyBase")] = "https://policy.test/";
    // Left as it is, "&lang=en" would add a second language parameter and "#" would cut off the
    // rest of the query. Encoded, "&" becomes %26, "#" becomes %23 and "é" its two UTF-8 bytes,
    // %C3%A9.
    host.textAnswers[method("agm_getPackage")] = "com.x&lang=en #é";
    EXPECT_TRUE(startCheck());
    host.clear();
    manager()->click_service_policy();
    manager()->click_personal_policy();
    std::vector<std::string> opened;
    for (const auto& call : host.calls)
        if (call.method == "agm_openUrl") {
            EXPECT_EQ(call.cls, kHostClass);
            // The JNI form of a method that takes one string and returns nothing.
            EXPECT_EQ(call.signature, "(Ljava/lang/String;)V");
            opened.push_back(call.args.at(0).s);
        }
    EXPECT_EQ(opened, (std::vector<std::string>{
                          "https://policy.test/terms?game=com.x%26lang%3Den%20%23%C3%A9&lang=ko&os=aos",
                          "https://policy.test/personal?game=com.x%26lang%3Den%20%23%C3%A9&lang=ko&os=aos"}));
}

TEST_F(AgreeManagerTest, WithoutAPolicySiteNoPageIsOpened) {
    EXPECT_TRUE(startCheck());
    host.clear();
    // The host has no policy base at this point, as setUpAgreement sets none. The second click
    // meets a base whose scheme is refused.
    manager()->click_service_policy();
    host.textAnswers[method("agm_getPolicyBase")] = "file:///etc/passwd";
    manager()->click_personal_policy();
    for (const auto& call : host.calls) EXPECT_NE(call.method, "agm_openUrl");
}

TEST_F(AgreeManagerTest, TheTimeTextIsTheCheckTimeInDecimal) {
    manager()->checkTime = 1700000123;
    EXPECT_EQ(manager()->get_nowTimeString(), "1700000123");
    // The value is signed, so a negative time keeps its minus sign.
    manager()->checkTime = -5;
    EXPECT_EQ(manager()->get_nowTimeString(), "-5");
}

}  // namespace
