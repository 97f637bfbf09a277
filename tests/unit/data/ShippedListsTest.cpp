// ShippedListsTest.cpp: draws from the word lists that ship with the game, when they are there.
#include <filesystem>

#include "DataTestEnv.h"
#include "data/WordList.h"
#include "data/dDataManager.h"
#include "engine/core/WallClock.h"
#include "engine/platform/FileUtils.h"
#include "host/dNetworkManager.h"
#include "rules/dGamehandler.h"

namespace {

// Draws questions from the lists under DRELVAN_ASSETS for 200 rounds, going through four modes in
// turn, and skips the test when a list is missing. After a versus draw, the letter and index sent
// to the host are put into dNetworkManager, and loadMultiQuestion has to find the same word from
// them.
const char* const kFolders[] = {"Food/", "Animal/", "Contry/", "Job/", "Sports/", "Fashion/"};

// Every list a draw may read; a missing one would end the application mid-test.
bool shippedListsComplete() {
    for (const char* folder : kFolders) {
        // Six folders with 27 names each, "1" and the letters a to z, make 162 files.
        for (char name : std::string("1abcdefghijklmnopqrstuvwxyz")) {
            if (!std::filesystem::is_regular_file(std::string(DRELVAN_ASSETS) + "/" + folder + name))
                return false;
        }
    }
    return true;
}

class ShippedLists : public DataTestEnv {
protected:
    void SetUp() override {
        DataTestEnv::SetUp();
        // Skipping returns from SetUp at once, so the fixture search paths are replaced only when
        // the lists are complete.
        if (!shippedListsComplete()) GTEST_SKIP() << "the word lists are not generated yet";
        eng::FileUtils::instance().setSearchPaths({DRELVAN_ASSETS});
    }
};

}  // namespace

TEST_F(ShippedLists, EveryModeDrawsUsableWordsAndVersusLoadsTheSameWord) {
    dGamehandler* game = dGamehandler::SharedInstance();
    dDataManager* data = dDataManager::SharedInstance();
    const int modes[] = {MODE_CLASSIC, MODE_SURVIVAL, MODE_TWO_PLAYER, MODE_VERSUS};
    for (int round = 0; round < 200; ++round) {
        eng::WallClock::advance(7);
        // Each mode gets 50 of the 200 rounds, while survivalCount runs from 0 to 39 and the
        // levels from 1 to 10.
        game->mode = modes[round % 4];
        game->category = CATEGORY_EVERY;
        game->survivalCount = round % 40;
        for (CategoryLevel& record : game->levels) record.level = static_cast<int8_t>(1 + round % 10);
        game->question.clear();
        // Drops the messages of earlier rounds, so exactly one message with code 60 can be
        // expected below.
        host.clear();
        data->loadQuestion();
        SCOPED_TRACE(testing::Message() << "round " << round << ": " << game->question);
        ASSERT_TRUE(wordlist::usableWord(game->question));

        if (game->mode != MODE_VERSUS) continue;
        std::vector<std::vector<int>> sent = hostMessages(60);
        ASSERT_EQ(sent.size(), 1u);
        std::string drawn = game->question;
        dNetworkManager::SharedInstance()->wordLetter = static_cast<char>(sent[0][1]);
        dNetworkManager::SharedInstance()->wordIndex = sent[0][2];
        // Emptied so that the comparison cannot pass on the word left from the draw.
        game->question.clear();
        data->loadMultiQuestion();
        EXPECT_EQ(game->question, drawn);
    }
}
