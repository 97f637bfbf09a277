// DrelVanCallbacksTest.cpp: each host callback lands in the bridge (or the saved data), within its buffer.
#include <string>

#include "HostTestFixture.h"
#include "host/DrelVanCallbacks.h"

namespace {

// Hands over the pointer and the byte count separately, so bytes behind an embedded zero still
// reach the callback; a plain C string would end at the zero.
void sendName(const std::string& bytes) {
    DrelVanCallbacks::doneGooPlayOtherName(bytes.data(), bytes.size());
}
void sendNation(const std::string& bytes) {
    DrelVanCallbacks::doneGooPlayEnemyNation(bytes.data(), bytes.size());
}
void sendMessage(const std::string& bytes) {
    DrelVanCallbacks::doneGooPlayMessage(bytes.data(), bytes.size());
}

// Rebuilds the message from its stored length rather than up to the first zero, because a versus
// message may hold zero bytes of its own. Comparing it as a C string would miss whatever follows
// them.
std::string keptMessage() {
    const dNetworkManager* b = dNetworkManager::SharedInstance();
    return std::string(b->lastPlayMessage.data(), b->lastPlayMessageLength);
}

}  // namespace

using HostCallbacks = HostTest;

// One report sets the nation, the language number, the notice font size and the notice texts. The
// nation arrives as "KR" and is kept in lower case; index 2 is the restart question in each
// language used here.
TEST_F(HostCallbacks, CountryAndLanguageSetNationLanguageAndNotices) {
    DrelVanCallbacks::setCountryLang("KR", 1);
    EXPECT_STREQ(bridge()->nationText(), "kr");
    EXPECT_EQ(bridge()->languageCode, 1);
    EXPECT_EQ(bridge()->noticeFontSize, 15);
    EXPECT_STREQ(bridge()->getNotice(2), "다시 시작하시겠습니까?");
}

TEST_F(HostCallbacks, EmptyNationBecomesNone) {
    DrelVanCallbacks::setCountryLang("", 0);
    EXPECT_STREQ(bridge()->nationText(), "none");
    EXPECT_STREQ(bridge()->getNotice(2), "Restart?");
}

// The nation and the language number are replaced, but the notices grow by five texts per report.
// After French and then German the list holds ten: index 2 is still the French restart question,
// and the German one is at 5 + 2 = 7.
TEST_F(HostCallbacks, ASecondCountryReportAppendsItsTextsBehindTheFirst) {
    DrelVanCallbacks::setCountryLang("FR", 8);
    DrelVanCallbacks::setCountryLang("DE", 7);
    EXPECT_STREQ(bridge()->nationText(), "de");
    EXPECT_EQ(bridge()->languageCode, 7);
    ASSERT_EQ(bridge()->notices.size(), 10u);
    EXPECT_STREQ(bridge()->getNotice(2), "Recommencer ?");
    EXPECT_STREQ(bridge()->getNotice(7), "Neu starten?");
}

TEST_F(HostCallbacks, SignInStateFollowsTheLastReport) {
    DrelVanCallbacks::doneLoginCode(true);
    EXPECT_TRUE(bridge()->signedIn);
    DrelVanCallbacks::doneLoginCode(false);
    EXPECT_FALSE(bridge()->signedIn);
}

TEST_F(HostCallbacks, AppVersionKeepsCodeAndName) {
    DrelVanCallbacks::doneAppVersion("100", "0.1.0 β");
    EXPECT_STREQ(bridge()->versionCodeText(), "100");
    EXPECT_STREQ(bridge()->versionNameText(), "0.1.0 β");
}

// A name that is too long is replaced as a whole, not cut: 255 bytes are kept, 256 already give
// "player2". The five bytes of "ab\0cd" pass the length limit but read back as "ab", since the
// text ends at its first zero. An empty name stays empty and does not become "player2".
TEST_F(HostCallbacks, OpponentNameIsKeptUpTo255BytesElsePlayer2) {
    const std::pair<std::string, std::string> cases[] = {
        {"김철수 Ünal", "김철수 Ünal"},     {std::string(255, 'n'), std::string(255, 'n')},
        {std::string(256, 'n'), "player2"}, {std::string(10000, 'n'), "player2"},
        {std::string("ab\0cd", 5), "ab"},   {"", ""}};
    for (const auto& [bytes, name] : cases) {
        sendName(bytes);
        EXPECT_STREQ(bridge()->opponentNameText(), name.c_str()) << bytes.size() << " bytes";
    }
    DrelVanCallbacks::doneGooPlayOtherName(nullptr, 0);
    EXPECT_STREQ(bridge()->opponentNameText(), "");
}

// At most two bytes are kept, whatever length is reported: "KRXYZ" gives "KR" and a megabyte of Z
// gives "ZZ". A zero ends the text early, so "K\0X" gives "K". Only an empty nation turns into
// "none", and the case is left as sent.
TEST_F(HostCallbacks, OpponentNationIsCutToItsTwoByteBuffer) {
    const std::pair<std::string, const char*> cases[] = {{"KR", "KR"},
                                                         {"", "none"},
                                                         {"KRXYZ", "KR"},
                                                         {"K", "K"},
                                                         {std::string("K\0X", 3), "K"},
                                                         {std::string(1 << 20, 'Z'), "ZZ"}};
    for (const auto& [bytes, nation] : cases) {
        sendNation(bytes);
        EXPECT_STREQ(bridge()->opponentNationText(), nation) << bytes.size() << " bytes";
    }
}

TEST_F(HostCallbacks, VersusMessageBytesAreKeptZeroFilledAndCutToTheBuffer) {
    sendMessage(std::string("f\x16\x00q\x11", 5));
    EXPECT_EQ(keptMessage(), std::string("f\x16\x00q\x11", 5));
    // The bytes behind the message must read as zero, so that code looking at a fixed position
    // past a short message finds no leftovers.
    for (std::size_t i = 5; i < bridge()->lastPlayMessage.size(); ++i)
        EXPECT_EQ(bridge()->lastPlayMessage[i], 0);

    // Longer input is cut to the capacity, and the last element of the array still reads zero, so
    // the array has to be larger than the capacity.
    sendMessage(std::string(40, 'h'));
    EXPECT_EQ(keptMessage(), std::string(dNetworkManager::kPlayMessageCapacity, 'h'));
    EXPECT_EQ(bridge()->lastPlayMessage.back(), 0);

    sendMessage("a");
    EXPECT_EQ(keptMessage(), "a");
    EXPECT_EQ(bridge()->lastPlayMessage[1], 0)
        << "a short message must not keep bytes of the longer one before";

    sendMessage("");
    EXPECT_EQ(bridge()->lastPlayMessageLength, 0u);
    // A null pointer counts as an empty message even when the length claims 8 bytes.
    DrelVanCallbacks::doneGooPlayMessage(nullptr, 8);
    EXPECT_EQ(bridge()->lastPlayMessageLength, 0u);
}

// The win and loss counts are stored as given, with no clamping, so -3 losses stay -3. Send
// acknowledgements queue up in the order they arrive, with the reported number as the kind and
// zero as the value.
TEST_F(HostCallbacks, OpponentRecordSendAcksAndInvitationAreStored) {
    DrelVanCallbacks::doneGooPlayEnemyWinLose(12, -3);
    EXPECT_EQ(bridge()->opponentWins, 12);
    EXPECT_EQ(bridge()->opponentLosses, -3);

    DrelVanCallbacks::doneGooPlaySendMsg(62);
    DrelVanCallbacks::doneGooPlaySendMsg(54);
    // Drained before the records are read, so they must be held by the list itself and not just by
    // the pool.
    eng::AutoreleasePool::instance().drain();
    ASSERT_EQ(bridge()->sendAcks.size(), 2u);
    EXPECT_EQ(bridge()->sendAcks.at(0)->kind, 62);
    EXPECT_EQ(bridge()->sendAcks.at(1)->kind, 54);
    EXPECT_EQ(bridge()->sendAcks.at(1)->value1, 0);

    DrelVanCallbacks::doneGooPlayAcceptInvite();
    EXPECT_TRUE(bridge()->inviteAccepted);
}

// The newer side wins, not the larger value: the local count of 9 gives way to the 4 of the later
// snapshot.
TEST_F(HostCallbacks, SnapshotFromTheHostReplacesTheSavedProgress) {
    dDataManager::SharedInstance()->saveRareData(DATA_MULTIWIN, 9);
    // Written later than the local progress (in 2100), so it is the newer one.
    DrelVanCallbacks::doneLoadSnapshot(
        "{\"multiwin\":4,\"hintcount\":3,\"foodscore\":21,\"raretime\":4102444800000,\"oftentime\":"
        "4102444800000}");
    dDataManager* data = dDataManager::SharedInstance();
    EXPECT_EQ(data->multiwin, 4);
    EXPECT_EQ(data->hintcount, 3);
    EXPECT_EQ(data->foodscore, 21);
    // Drops the loaded instance, so the next SharedInstance call has to read the count back from
    // the data directory.
    dDataManager::resetSharedInstance();
    EXPECT_EQ(dDataManager::SharedInstance()->multiwin, 4) << "the snapshot is saved, not only held";
}
