// dDataManagerWords.cpp: the word bank: a draw by mode, category and ladder, the word pick, and the
// versus load of the opponent's word.
#include <cstdlib>
#include <string>

#include "data/WordLadders.h"
#include "data/WordList.h"
#include "data/dDataManager.h"
#include "engine/core/WallClock.h"
#include "engine/platform/Trace.h"
#include "host/HostMessage.h"
#include "host/dNetworkManager.h"
#include "rules/dGamehandler.h"

namespace {

// A list the draw cannot use (too short, every word too long or recent) would otherwise repeat the
// draw for ever; after this many attempts the previous word stays.
constexpr int kMaxDrawAttempts = 100;
constexpr char kFixedListName = '1';
constexpr int kLetterCount = 26;
// A short letter list is taken with probability (count + 1) / kShortListDice until it has
// kShortListDice - 1 words.
constexpr int kShortListDice = 30;

int nextRandom(int range) { return std::rand() % range; }

void traceWord(const std::string& word, int category) {
    eng::Trace::instance().event("word",
                                 {{"word", eng::Trace::str(word)}, {"category", eng::Trace::num(category)}});
}

}  // namespace

void dDataManager::loadQuestion() {
    unsigned lastSeed = 0;
    bool seeded = false;
    for (int attempt = 0; attempt < kMaxDrawAttempts; ++attempt) {
        if (drawOnce(lastSeed, seeded) != DrawOutcome::Retry) return;
    }
}

dDataManager::DrawOutcome dDataManager::drawOnce(unsigned& lastSeed, bool& seeded) {
    // Re-seeding with an unchanged clock would replay the same choices; the sequence goes on instead.
    unsigned seed = static_cast<unsigned>(eng::WallClock::nowMillis());
    if (!seeded || seed != lastSeed) {
        std::srand(seed);
        lastSeed = seed;
        seeded = true;
    }

    dGamehandler* game = dGamehandler::SharedInstance();
    if (game->mode == MODE_SURVIVAL && game->survivalCount <= ladders::kSurvivalAlternatingUpTo) {
        game->category = game->survivalCount % 2 == 0 ? CATEGORY_FOOD : CATEGORY_ANIMAL;
    } else if (game->category == CATEGORY_EVERY) {
        game->category = CATEGORY_FOOD + nextRandom(dGamehandler::kCategoryCount);
    }
    std::string name = ladders::folderOf(game->category);

    ladders::Row row{false, 0, game->revealFrequentFirst};
    if (game->mode == MODE_CLASSIC) {
        const CategoryLevel* record = game->levelOf(game->category);
        row = ladders::classicRow(record ? record->level - record->easing : 1);
    } else if (game->mode == MODE_SURVIVAL) {
        row = ladders::survivalRow(game->survivalCount);
    }
    char letter = 0;
    if (row.fixedList) {
        game->fixedListUsed = true;
        name += kFixedListName;
    } else {
        letter = static_cast<char>('a' + nextRandom(kLetterCount));
        name += letter;
    }
    game->revealTenths = row.revealTenths;
    game->revealFrequentFirst = row.frequentFirst;

    // Empty text: a missing list (the application is being ended) or one without words.
    std::string text = LoadFile(name.c_str(), FILE_ASSET);
    if (text.empty()) return DrawOutcome::Stopped;

    wordlist::Split split = wordlist::splitCount(text);
    if (split.count <= 0) return DrawOutcome::Retry;
    if (nextRandom(kShortListDice) > split.count && !game->fixedListUsed) return DrawOutcome::Retry;
    return pickWord(split.words, letter, split.count);
}

void dDataManager::selectQuestion(std::string words, char letter, int count) {
    if (pickWord(words, letter, count) == DrawOutcome::Retry) loadQuestion();
}

dDataManager::DrawOutcome dDataManager::pickWord(const std::string& words, char letter, int count) {
    if (count <= 0) return DrawOutcome::Stopped;
    int index = nextRandom(count);
    std::string word;
    if (!wordlist::wordAt(words, index, word)) return DrawOutcome::Stopped;

    dGamehandler* game = dGamehandler::SharedInstance();
    if (!wordlist::usableWord(word) || game->overlapWordCheck(word)) return DrawOutcome::Retry;

    game->question = word;
    traceWord(word, game->category);
    if (game->mode == MODE_VERSUS) {
        dNetworkManager::SharedInstance()->JniMessage(HOST_VS_WORD, static_cast<unsigned char>(letter),
                                                      index);
    } else {
        saveOftenData(DATA_ADMOBCOUNT, 1);
    }
    game->setOverlapWord(word);
    return DrawOutcome::Accepted;
}

void dDataManager::loadMultiQuestion() {
    dGamehandler* game = dGamehandler::SharedInstance();
    dNetworkManager* net = dNetworkManager::SharedInstance();
    // Category, letter and index come from the other device: only names of shipped lists are read.
    const char* folder = ladders::knownFolderOf(game->category);
    char letter = net->wordLetter;
    if (!folder || letter < 'a' || letter > 'z' || net->wordIndex < 0) return;

    std::string name = std::string(folder) + letter;
    std::string word;
    if (!wordlist::wordAt(LoadFile(name.c_str(), FILE_ASSET), net->wordIndex, word)) return;
    game->question = word;
    traceWord(word, game->category);
}
