// HostileCallbacksTest.cpp: thousands of random, malformed callbacks from the host or the peer
// behind it, with a fixed seed: none may crash the module or touch the saved progress.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "../data/DataTestEnv.h"
#include "data/dDataManager.h"
#include "host/DrelVanCallbacks.h"
#include "host/VersusRecords.h"
#include "host/dNetworkManager.h"

namespace {

// Feeds the callbacks random byte strings. The generator is a member with a constant seed, and
// each test gets a new fixture object, so a test sees the same input whether it runs alone or
// after others.
class HostileCallbacks : public DataTestEnv {
protected:
    std::string randomBytes(std::size_t maxLength, bool printable) {
        std::uniform_int_distribution<std::size_t> length(0, maxLength);
        // Draws int values and casts them afterwards, because the standard distribution is not
        // defined for char. The length range includes 0, so empty strings turn up as well.
        std::uniform_int_distribution<int> byte(printable ? 32 : 0, printable ? 126 : 255);
        std::string out(length(rng_), '\0');
        for (char& c : out) c = static_cast<char>(byte(rng_));
        return out;
    }
    std::mt19937 rng_{20261223};
};

// Whatever a peer sends, what reaches the queue is in range for the screens that read it.
void expectSane(const MessageStack* record) {
    // An agreement carries its category as a single byte reduced by the offset; adding the offset
    // back must give 100 to 105. The letter must be 'a' to 'z' and the word index must not be
    // negative.
    if (record->kind == versus::kAgreement) {
        // The category travels less the offset.
        EXPECT_GE(record->value1 + versus::kCategoryOffset, 100);
        EXPECT_LE(record->value1 + versus::kCategoryOffset, 105);
        EXPECT_GE(record->value3, 'a');
        EXPECT_LE(record->value3, 'z');
        EXPECT_GE(record->value4, 0);
    } else if (record->kind == versus::kOpponentKey) {
        // A key is an index into 26 letters, so 25 is the last one allowed.
        EXPECT_GE(record->value1, 0);
        EXPECT_LT(record->value1, 26);
    }
}

TEST_F(HostileCallbacks, RandomPeerMessagesNamesAndNationsAreSurvived) {
    dNetworkManager* net = dNetworkManager::SharedInstance();
    for (int i = 0; i < 5000; ++i) {
        std::string bytes = randomBytes(24, false);
        // Sets the first byte of about a third of the messages to 'a' to 'l', a range that holds
        // the 'f' of an agreement. Left to chance, a first byte would fall there in just 12 of 256
        // cases, and few messages would get past the first check.
        if (i % 3 == 0 && !bytes.empty()) bytes[0] = static_cast<char>('a' + static_cast<int>(rng_() % 12));
        DrelVanCallbacks::doneGooPlayMessage(bytes.data(), bytes.size());
        // New records are added at the back. When a message queues nothing, this looks at an
        // earlier record again, which must be in range as well.
        if (!net->receivedMessages.empty()) expectSane(net->receivedMessages.back());
        if (i % 7 == 0) {
            // Up to 300 bytes, so that names fall on both sides of the 255-byte limit.
            std::string name = randomBytes(300, false);
            DrelVanCallbacks::doneGooPlayOtherName(name.data(), name.size());
            std::string nation = randomBytes(6, false);
            DrelVanCallbacks::doneGooPlayEnemyNation(nation.data(), nation.size());
            DrelVanCallbacks::doneGooPlaySendMsg(static_cast<int>(rng_()));
            DrelVanCallbacks::doneGooPlayEnemyWinLose(static_cast<int>(rng_()), static_cast<int>(rng_()));
        }
        // Keeps the queue short over the 5000 rounds, as nothing here consumes the records.
        if (net->receivedMessages.size() > 64) net->receivedMessages.clear();
    }
    DrelVanCallbacks::doneGooPlayMessage(nullptr, 0);
    DrelVanCallbacks::doneGooPlayOtherName(nullptr, 0);
    DrelVanCallbacks::doneGooPlayEnemyNation(nullptr, 0);

    // After all that, a well-formed agreement still decodes exactly.
    net->receivedMessages.clear();
    // The last two bytes come back as value3 and value4, here 'c' and 5. The second byte is 100
    // less the offset, and the check below adds the offset again to get 100.
    const char agreement[] = {'f', 100 - versus::kCategoryOffset, 22, 'c', 5};
    DrelVanCallbacks::doneGooPlayMessage(agreement, sizeof agreement);
    ASSERT_EQ(net->receivedMessages.size(), 1u);
    const MessageStack* record = net->receivedMessages.front();
    EXPECT_EQ(record->kind, versus::kAgreement);
    EXPECT_EQ(record->value1 + versus::kCategoryOffset, 100);
    EXPECT_EQ(record->value3, 'c');
    EXPECT_EQ(record->value4, 5);
}

TEST_F(HostileCallbacks, GarbageSnapshotsNeverWipeTheSavedProgress) {
    dDataManager* data = dDataManager::SharedInstance();
    data->saveOftenData(DATA_FOODSCORE, 42);
    data->saveRareData(DATA_MULTIWIN, 3);
    for (int i = 0; i < 2000; ++i) {
        std::string text = randomBytes(60, i % 2 == 0);
        // A random text must not open as a JSON object by luck, as it could then be read as a real
        // snapshot and change the values checked below.
        if (!text.empty() && text[0] == '{') text[0] = '[';
        DrelVanCallbacks::doneLoadSnapshot(text);
    }
    EXPECT_EQ(data->foodscore, 42);
    EXPECT_EQ(data->multiwin, 3);
    // The value is read through a new SharedInstance call after the reset; the data pointer from
    // before it is not used again.
    resetSingletons();
    EXPECT_EQ(dDataManager::SharedInstance()->foodscore, 42) << "and on disk";
}

TEST_F(HostileCallbacks, RandomCountryAndVersionTextsAreTakenSafely) {
    for (int i = 0; i < 1000; ++i) {
        DrelVanCallbacks::setCountryLang(randomBytes(12, false), static_cast<int>(rng_()));
        DrelVanCallbacks::doneAppVersion(randomBytes(12, false), randomBytes(40, false));
        DrelVanCallbacks::doneLoginCode(rng_() % 2 == 0);
    }
    // The random reports leave the sign-in state at either value, so one known report shows that
    // the bridge still takes new ones.
    DrelVanCallbacks::doneLoginCode(true);
    EXPECT_TRUE(dNetworkManager::SharedInstance()->signedIn);
}

}  // namespace
