// dNetworkManagerTest.cpp: host messages out, reported values in, the versus reset.
#include <climits>
#include <fstream>
#include <functional>

#include "HostTestFixture.h"
#include "host/NoticeTexts.h"
#include "host/dNetworkManager.h"

namespace {

using eng::HostArg;

// A file that cannot be opened gives an empty string; the result is used as extra text when a
// check on the saved file fails.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A host that runs a check at the moment a void method is called.
class WatchingHostCalls : public eng::RecordingHostCalls {
public:
    // May be left empty, in which case the class acts as a plain recorder.
    std::function<void()> onCall;
    bool callStaticVoid(const std::string& cls, const std::string& method, const std::string& signature,
                        const std::vector<HostArg>& args) override {
        // Runs before the call is recorded, so the check sees the program's state exactly as it is
        // when the message goes out.
        if (onCall) onCall();
        return RecordingHostCalls::callStaticVoid(cls, method, signature, args);
    }
};

}  // namespace

using NetworkManager = HostTest;

// -1 marks a number that is not yet known, since 0 is a valid language and a valid word index. The
// texts start as null pointers, and the accessors stand in for them with "none" for nations and an
// empty string for the version name.
TEST_F(NetworkManager, StartsWithTheInitialValuesAndEmptyLists) {
    dNetworkManager* b = bridge();
    EXPECT_EQ(b->languageCode, -1);
    EXPECT_EQ(b->noticeFontSize, 0);
    EXPECT_FALSE(b->signedIn || b->matchRequested || b->vsDone || b->startPending || b->opponentInRoom ||
                 b->roundRunning || b->inviteAccepted);
    EXPECT_EQ(b->opponentStarts, -1);
    EXPECT_EQ(b->wordLetter, 0);
    EXPECT_EQ(b->wordIndex, -1);
    EXPECT_EQ(b->opponentWins, 0);
    EXPECT_EQ(b->opponentLosses, 0);
    EXPECT_FALSE(b->nation || b->opponentNation || b->opponentName || b->versionCode || b->versionName);
    EXPECT_STREQ(b->nationText(), "none");
    EXPECT_STREQ(b->opponentNationText(), "none");
    EXPECT_STREQ(b->versionNameText(), "");
    EXPECT_TRUE(b->receivedMessages.empty() && b->sendAcks.empty() && b->notices.empty());
    EXPECT_EQ(bridge(), b);
}

// The signature "(III)V" stands for three Java ints and no result: the message code first, then
// the two arguments in the order given.
TEST_F(NetworkManager, HostMessageGoesOutWithItsCodeAndBothArguments) {
    bridge()->JniMessage(HOST_VS_KEY, 4, 1);
    const auto& call = onlyCall("doJniMessage");
    EXPECT_EQ(call.signature, "(III)V");
    ASSERT_EQ(call.args.size(), 3u);
    EXPECT_EQ(call.args[0].i, 62);
    EXPECT_EQ(call.args[1].i, 4);
    EXPECT_EQ(call.args[2].i, 1);
}

TEST_F(NetworkManager, TwoArgumentHostMessageSendsZeroAsTheSecond) {
    bridge()->JniMessage(HOST_SUBMIT_SCORE, 26);
    const auto& call = onlyCall("doJniMessage");
    ASSERT_EQ(call.args.size(), 3u);
    EXPECT_EQ(call.args[0].i, 118);
    EXPECT_EQ(call.args[1].i, 26);
    EXPECT_EQ(call.args[2].i, 0);
}

// The counter is read from inside the host call. Checking it only afterwards could not tell
// whether the reset came before or after the message.
TEST_F(NetworkManager, AdBreakResetsTheAdCounterAndSavesItBeforeTheHostHearsOfIt) {
    dDataManager* data = dDataManager::SharedInstance();
    data->saveOftenData(DATA_ADMOBCOUNT, 7);
    ASSERT_EQ(data->admobcount, 7);

    WatchingHostCalls watching;
    // Starts at -1, a value the reset never gives, so the check below also fails if the host was
    // not called at all.
    int counterWhenSent = -1;
    watching.onCall = [&] { counterWhenSent = data->admobcount; };
    eng::HostCalls::install(&watching);
    bridge()->JniMessage(HOST_AD_BREAK, 0);

    EXPECT_EQ(counterWhenSent, 0);
    EXPECT_EQ(data->admobcount, 0);
    ASSERT_EQ(watching.calls.size(), 1u);
    EXPECT_EQ(watching.calls[0].args[0].i, 127);
    EXPECT_EQ(watching.calls[0].args[1].i, 0);
    EXPECT_EQ(watching.calls[0].args[2].i, 0);
    // The next SharedInstance call loads from disk, which shows that the zero was written to the
    // file and not just set in memory.
    dDataManager::resetSharedInstance();
    EXPECT_EQ(dDataManager::SharedInstance()->admobcount, 0) << readFile(dataDir + "/iOftenData.json");
}

TEST_F(NetworkManager, AdBreakResetsEvenTheMostNegativeCounterOfAHostileFile) {
    // Written before the first SharedInstance call of the test, because the file is read when the
    // instance is created.
    std::ofstream(dataDir + "/iOftenData.json") << "{\"admobcount\": -2147483648, \"hintcount\": 3}";
    // The lowest int has no positive counterpart: 2147483648 is one more than INT_MAX. A reset
    // that added the negated count would overflow here.
    ASSERT_EQ(dDataManager::SharedInstance()->admobcount, INT_MIN);
    bridge()->JniMessage(HOST_AD_BREAK, 0);
    EXPECT_EQ(dDataManager::SharedInstance()->admobcount, 0);
    EXPECT_EQ(dDataManager::SharedInstance()->hintcount, 3);
}

TEST_F(NetworkManager, OtherHostMessagesLeaveTheAdCounterAlone) {
    dDataManager::SharedInstance()->saveOftenData(DATA_ADMOBCOUNT, 7);
    bridge()->JniMessage(HOST_SUBMIT_SCORE, 26, 40);
    bridge()->JniMessage(HOST_MAIN_MENU_SHOWN, 0);
    EXPECT_EQ(dDataManager::SharedInstance()->admobcount, 7);
}

TEST_F(NetworkManager, TextMessageCarriesItsUtf8Text) {
    const std::string snapshot = "{\"hintcount\":5,\"note\":\"한국어 ✓\"}";
    bridge()->stringMessage(HOST_SNAPSHOT_SAVE, snapshot.c_str());
    const auto& call = onlyCall("doToastNotice");
    EXPECT_EQ(call.signature, "(ILjava/lang/String;)V");
    ASSERT_EQ(call.args.size(), 2u);
    EXPECT_EQ(call.args[0].i, 71);
    EXPECT_EQ(call.args[1].s, snapshot);

    // onlyCall expects exactly one recorded call, so the first is cleared away. The reference
    // named call points into that list and must not be used from here on.
    host.clear();
    // A null text goes out as an empty string, so the Java side gets a string object in either
    // case.
    bridge()->stringMessage(HOST_MORE_GAME_CHOSEN, nullptr);
    EXPECT_EQ(onlyCall("doToastNotice").args[1].s, "");
}

TEST_F(NetworkManager, ConsentQueriesAnswerFalseUnlessTheHostSaysTrue) {
    struct Case {
        const char* method;
        bool (*query)();
    };
    const Case cases[] = {{"ump_getConsentProcessEnd", &dNetworkManager::ump_getConsentProcessEnd},
                          {"ump_getConsentOn", &dNetworkManager::ump_getConsentOn}};
    for (const Case& c : cases) {
        // The recorder looks answers up by class name, a dot and the method name. Erasing the
        // entry stands for a host that lacks the method, which must give the same false as a host
        // that says no.
        const std::string key = std::string(kBridge) + "." + c.method;
        host.answers.erase(key);
        EXPECT_FALSE(c.query()) << c.method << " with the method missing";
        host.answers[key] = false;
        EXPECT_FALSE(c.query()) << c.method;
        host.answers[key] = true;
        EXPECT_TRUE(c.query()) << c.method;
        EXPECT_EQ(host.calls.back().signature, "()Z");
    }
}

TEST_F(NetworkManager, VoidHostCallsUseTheirSignaturesAndAreSkippedWhenMissing) {
    dNetworkManager::ump_consentRequest();
    dNetworkManager::ump_showPrivacyOptions();
    dNetworkManager::plusBtn_visible(false, false);
    ASSERT_EQ(host.calls.size(), 3u);
    EXPECT_EQ(host.calls[0].method, "ump_consentRequest");
    EXPECT_EQ(host.calls[0].signature, "()V");
    EXPECT_EQ(host.calls[1].method, "ump_showPrivacyOptions");
    EXPECT_EQ(host.calls[2].method, "plusBtn_visible");
    EXPECT_EQ(host.calls[2].signature, "(ZZ)V");
    ASSERT_EQ(host.calls[2].args.size(), 2u);
    EXPECT_FALSE(host.calls[2].args[0].b || host.calls[2].args[1].b);

    host.clear();
    // With these names listed as missing, the calls below must neither fail nor leave a record.
    for (const char* method : {"doJniMessage", "doToastNotice", "ump_consentRequest", "plusBtn_visible"}) {
        host.missingVoidMethods.push_back(std::string(kBridge) + "." + method);
    }
    bridge()->JniMessage(HOST_SHARE, 30);
    bridge()->stringMessage(HOST_SNAPSHOT_SAVE, "{}");
    dNetworkManager::ump_consentRequest();
    dNetworkManager::plusBtn_visible(false, false);
    EXPECT_TRUE(host.calls.empty());
}

// Lower-casing touches ASCII letters only and the cut counts bytes, not characters: "KOR" gives
// "ko", while the two bytes of "É" already fill the space, stay as they are and push out the Z.
// Null and empty both become "none".
TEST_F(NetworkManager, OwnNationIsLowerCasedCutToTwoBytesOrNone) {
    const std::pair<const char*, const char*> cases[] = {
        {"KR", "kr"},      {"kR", "kr"},  {"us", "us"}, {"", "none"},
        {nullptr, "none"}, {"KOR", "ko"}, {"1A", "1a"}, {"\xC3\x89Z", "\xC3\x89"}};
    for (const auto& [given, stored] : cases) {
        bridge()->loadNation(given);
        // Stops the test if nothing was stored, because the next line reads through the pointer.
        ASSERT_TRUE(bridge()->nation);
        EXPECT_EQ(bridge()->nation->str(), stored) << (given ? given : "(null)");
    }
}

// Takes the same two-byte cut as the player's own nation but does not lower the case, so "KR" and
// "jp" both come back as sent.
TEST_F(NetworkManager, OpponentNationKeepsItsCaseCutToTwoBytesOrNone) {
    const std::pair<const char*, const char*> cases[] = {
        {"KR", "KR"}, {"jp", "jp"}, {"", "none"}, {"KRX", "KR"}};
    for (const auto& [given, stored] : cases) {
        bridge()->loadEnemyNation(given);
        EXPECT_STREQ(bridge()->opponentNationText(), stored) << given;
    }
}

TEST_F(NetworkManager, NoticesFollowTheLanguageNumberWithEnglishForUnknownOnes) {
    const NoticeTable& english = noticeTableFor(0);
    EXPECT_STREQ(english[0], "Are you sure you want to close the game?");
    EXPECT_STREQ(english[3], "Did you enjoy the game ?\nPlease review if you liked the game");
    // Languages run from 0 to 15, so -1 and 16 are the nearest numbers outside the range, and both
    // fall back to English.
    const std::pair<int, const char*> cases[] = {{0, english[0]},
                                                 {-1, english[0]},
                                                 {16, english[0]},
                                                 {1, "게임을 종료하시겠습니까?"},
                                                 {7, "Möchtest du das Spiel wirklich beenden?"},
                                                 {15, "Oyunu kapatmak istediğinize emin misiniz?"}};
    for (const auto& [language, first] : cases) {
        // A new bridge for each language, because loadNotice adds to the list; on a shared one the
        // second round would find ten texts instead of five.
        dNetworkManager::resetSharedInstance();
        bridge()->languageCode = language;
        bridge()->loadNotice();
        EXPECT_EQ(bridge()->noticeFontSize, 15);
        ASSERT_EQ(bridge()->notices.size(), 5u) << language;
        EXPECT_STREQ(bridge()->getNotice(0), first) << language;
        for (int i = 0; i < 5; ++i) EXPECT_STREQ(bridge()->getNotice(i), noticeTableFor(language)[i]);
    }
}

TEST_F(NetworkManager, EveryLanguageHasFiveDistinctTextsWithTheEnglishLineBreaks) {
    for (int language = 0; language <= 15; ++language) {
        const NoticeTable& table = noticeTableFor(language);
        for (int i = 0; i < 5; ++i) {
            ASSERT_NE(table[i], nullptr);
            EXPECT_GT(std::string(table[i]).size(), 0u) << language << "/" << i;
            // Compares each text with those before it, ten pairs for the five texts, so that no
            // notice is a copy of another in the same language.
            for (int j = 0; j < i; ++j) EXPECT_STRNE(table[i], table[j]) << language;
        }
        // The review request at index 3 has a line break in English, and each translation must
        // keep one too.
        EXPECT_NE(std::string(table[3]).find('\n'), std::string::npos) << language;
        if (language > 0) {
            // Compares the first text with that of the previous number, so two neighbouring
            // languages cannot share a table by mistake.
            EXPECT_STRNE(table[0], noticeTableFor(language - 1)[0]) << language;
        }
    }
}

TEST_F(NetworkManager, NoticeOutsideTheLoadedTextsIsEmpty) {
    // Nothing is loaded yet, so even index 0 gives an empty text and not a null pointer. Once five
    // texts are loaded, -1 and 5 are the nearest indexes outside 0 to 4.
    EXPECT_STREQ(bridge()->getNotice(0), "");
    bridge()->languageCode = 0;
    bridge()->loadNotice();
    EXPECT_STREQ(bridge()->getNotice(-1), "");
    EXPECT_STREQ(bridge()->getNotice(5), "");
    EXPECT_STREQ(bridge()->getNotice(2), "Restart?");
}

// The reset covers what belongs to one match: the flags, who starts, the word and both record
// lists. The sign-in state, language, notices and both nations stay, and so do the opponent's name
// and record.
TEST_F(NetworkManager, VersusResetClearsMatchStateAndKeepsWhatTheHostReported) {
    dNetworkManager* b = bridge();
    b->signedIn = true;
    b->loadNation("KR");
    b->languageCode = 2;
    b->loadNotice();
    b->ReceiveEnemyName("rival");
    b->ReceiveEnemyScore(4, 5);
    b->loadEnemyNation("JP");
    b->matchRequested = b->vsDone = b->startPending = b->opponentInRoom = b->roundRunning =
        b->inviteAccepted = true;
    // This and the next two values differ from the initial -1, 0 and -1, so a field that the reset
    // skipped would show up below.
    b->opponentStarts = 0;
    b->wordLetter = 'q';
    b->wordIndex = 17;
    b->receivedMessages.pushBack(MessageStack::createWithStack(212, 22, 0, 113, 17));
    b->sendAcks.pushBack(MessageStack::createWithStack(62));

    b->MultiDataInit();

    EXPECT_FALSE(b->matchRequested || b->vsDone || b->startPending || b->opponentInRoom || b->roundRunning ||
                 b->inviteAccepted);
    EXPECT_EQ(b->opponentStarts, -1);
    EXPECT_EQ(b->wordLetter, 0);
    EXPECT_EQ(b->wordIndex, -1);
    EXPECT_TRUE(b->receivedMessages.empty());
    EXPECT_TRUE(b->sendAcks.empty());
    EXPECT_TRUE(b->signedIn);
    EXPECT_STREQ(b->nationText(), "kr");
    EXPECT_EQ(b->languageCode, 2);
    EXPECT_EQ(b->notices.size(), 5u);
    EXPECT_STREQ(b->opponentNameText(), "rival");
    EXPECT_STREQ(b->opponentNationText(), "JP");
    EXPECT_EQ(b->opponentWins, 4);
    EXPECT_EQ(b->opponentLosses, 5);
}

// The texts are loaded through autoreleased strings, so the bridge has to hold a reference of its
// own to keep them past a drain.
TEST_F(NetworkManager, ReportedTextsOutliveTheAutoreleasePool) {
    bridge()->loadVersionName("1.2.3");
    bridge()->loadNation("KR");
    eng::AutoreleasePool::instance().drain();
    EXPECT_STREQ(bridge()->versionNameText(), "1.2.3");
    // Exactly one reference is left, the bridge's own; a higher count would mean that a replaced
    // or dropped text is never freed.
    EXPECT_EQ(bridge()->nation->referenceCount(), 1u);
}
