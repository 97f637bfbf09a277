// WordBankTest.cpp: draws by mode, category and ladder; the recent-word rule; versus draw and load;
// lists that are short, hostile or missing.
#include <climits>
#include <cstring>
#include <set>

#include "DataTestEnv.h"
#include "data/dDataManager.h"
#include "engine/core/Director.h"
#include "engine/core/WallClock.h"
#include "engine/platform/FileUtils.h"
#include "host/dNetworkManager.h"
#include "rules/dGamehandler.h"

namespace {

// The fixture lists name their words: category letter, then "fix" or "l" and the list's letter.
const char kCategoryMarks[] = "facjsh";

// Where a drawn word came from, as read back from its spelling. A word that fits no pattern leaves
// the defaults, and letter stays 0 for a fixed-list word too, so a non-zero letter means a letter
// list.
struct Origin {
    int category = 0;
    bool fixedList = false;
    char letter = 0;
};

// Index of a fixture word in its list, from its last two letters.
int indexOf(const std::string& word) {
    // Base 26 with 'a' as zero: "flqbd" ends in "bd", so 1 * 26 + 3 = 29. A word under two letters
    // gives -1, which is no list position.
    std::size_t n = word.size();
    return n < 2 ? -1 : (word[n - 2] - 'a') * 26 + (word[n - 1] - 'a');
}

// Splits a fixture word into category, list kind and letter, so a test can compare the word itself
// with what the game says it drew. "flqbd" gives the first category, no fixed list and the letter
// 'q'.
Origin originOf(const std::string& word) {
    Origin origin;
    const char* mark = word.empty() ? nullptr : std::strchr(kCategoryMarks, word[0]);
    // Four characters are the least that hold the category mark, "fix" or "l" plus letter, and
    // something after them; the reads of word[1] and word[2] below rely on this check.
    if (!mark || word.size() < 4) return origin;
    // The mark's position is the offset from CATEGORY_FOOD: 'j' stands at 3, giving CATEGORY_FOOD
    // + 3. The marks must therefore stay in the order of the category constants, and those
    // constants must be consecutive.
    origin.category = CATEGORY_FOOD + static_cast<int>(mark - kCategoryMarks);
    origin.fixedList = word.compare(1, 3, "fix") == 0;
    if (!origin.fixedList && word[1] == 'l') origin.letter = word[2];
    return origin;
}

class WordBank : public DataTestEnv {
protected:
    dGamehandler* game() { return dGamehandler::SharedInstance(); }
    dDataManager* data() { return dDataManager::SharedInstance(); }

    // Sets up a classic draw: the mode, the category, and that category's own level and easing. It
    // overwrites game()->category, so a test that wants another category has to assign it after
    // this call.
    void classic(int category, int level, int easing) {
        game()->mode = MODE_CLASSIC;
        game()->category = category;
        game()->levelOf(category)->level = static_cast<int8_t>(level);
        game()->levelOf(category)->easing = static_cast<int8_t>(easing);
    }
    // The next draw, one millisecond later.
    void draw() {
        // The clock moves before the draw, so successive draws do not share a time. Tests that
        // want the clock to stand still call loadQuestion() directly.
        eng::WallClock::advance(1);
        data()->loadQuestion();
    }
};

}  // namespace

// The table follows the ladder rung by rung. Easing lowers the level: 3 with easing 2 expects the
// same as level 1, and 7 with easing 1 the same as level 6. Both ends are held: level 1 with
// easing 2 still behaves as 1, and level 12 as 10.
TEST_F(WordBank, ClassicLadderChoosesListAndRevealByDifficulty) {
    struct Case {
        int level, easing;
        bool fixedList;
        int tenths;
        bool frequentFirst;
    };
    const Case cases[] = {
        {1, 0, true, 8, true},    {2, 0, true, 8, false},   {3, 0, true, 7, true},   {4, 0, true, 6, false},
        {5, 0, false, 7, true},   {6, 0, false, 6, true},   {7, 0, false, 5, false}, {8, 0, false, 4, true},
        {9, 0, false, 2, true},   {10, 0, false, 0, false}, {3, 2, true, 8, true},   {1, 2, true, 8, true},
        {12, 0, false, 0, false}, {7, 1, false, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " easing " << c.easing);
        // The word varies from draw to draw, so each row is tried five times; classic() restores
        // the level and easing before each one.
        for (int round = 0; round < 5; ++round) {
            classic(CATEGORY_JOB, c.level, c.easing);
            // Starting from the opposite value means the check below can pass only if the draw
            // wrote the flag itself.
            game()->revealFrequentFirst = !c.frequentFirst;
            draw();
            Origin origin = originOf(game()->question);
            EXPECT_EQ(game()->category, CATEGORY_JOB);
            EXPECT_EQ(origin.category, CATEGORY_JOB) << game()->question;
            EXPECT_EQ(origin.fixedList, c.fixedList) << game()->question;
            if (!c.fixedList) {
                EXPECT_TRUE(origin.letter >= 'a' && origin.letter <= 'z') << game()->question;
            }
            EXPECT_EQ(game()->revealTenths, c.tenths);
            EXPECT_EQ(game()->revealFrequentFirst, c.frequentFirst);
        }
    }
}

// Level 10 draws from a letter list and level 1 from a fixed one. The order letter, fixed, letter
// shows the flag false at first, then set, then left set by a draw that did not use a fixed list.
TEST_F(WordBank, TheFixedListFlagIsSetByAFixedDrawAndNeverCleared) {
    classic(CATEGORY_FOOD, 10, 0);
    draw();
    EXPECT_FALSE(game()->fixedListUsed);
    classic(CATEGORY_FOOD, 1, 0);
    draw();
    EXPECT_TRUE(game()->fixedListUsed);
    classic(CATEGORY_FOOD, 10, 0);
    draw();
    EXPECT_TRUE(game()->fixedListUsed);
}

TEST_F(WordBank, LetterListsAreDrawnAcrossTheAlphabet) {
    std::set<char> letters;
    // With 26 equally likely letters, 400 draws miss some letter about four times in a million
    // runs, so a failure here points to the choice of letter rather than to chance.
    for (int i = 0; i < 400; ++i) {
        classic(CATEGORY_SPORTS, 10, 0);
        draw();
        letters.insert(originOf(game()->question).letter);
    }
    // Twenty-six different characters with 'a' lowest and 'z' highest can only be the whole
    // alphabet. A fixed-list or unrecognised word would put a 0 in the set and fail the check on
    // the lowest.
    EXPECT_EQ(letters.size(), 26u);
    EXPECT_EQ(*letters.begin(), 'a');
    EXPECT_EQ(*letters.rbegin(), 'z');
}

// The rows sit around the steps of the ladder: 18 solved still uses a fixed list and 19 is the
// first row with a letter list. The reveal does not fall steadily, since it returns to 8 tenths at
// 10 and again at 19.
TEST_F(WordBank, SurvivalAlternatesFoodAndAnimalThenClimbsItsLadder) {
    struct Case {
        int solved;
        bool fixedList;
        int tenths;
        bool frequentFirst;
    };
    const Case cases[] = {
        {0, true, 8, true},   {1, true, 8, true},    {2, true, 8, true},    {3, true, 8, true},
        {4, true, 8, false},  {5, true, 8, false},   {6, true, 7, true},    {7, true, 7, true},
        {8, true, 7, false},  {9, true, 7, false},   {10, true, 8, true},   {12, true, 8, true},
        {13, true, 7, true},  {16, true, 7, false},  {18, true, 7, false},  {19, false, 8, true},
        {22, false, 6, true}, {25, false, 6, false}, {28, false, 4, true},  {31, false, 2, true},
        {33, false, 2, true}, {34, false, 0, false}, {80, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "solved " << c.solved);
        game()->mode = MODE_SURVIVAL;
        game()->survivalCount = c.solved;
        // Reset for each row because the draw replaces the category; otherwise a row could pass on
        // the category left by the row before.
        game()->category = CATEGORY_EVERY;
        draw();
        Origin origin = originOf(game()->question);
        // Up to 9 solved the category follows from the count: 0 gives food, 1 animal, 2 food. From
        // 10 on the choice is free, so only the range is checked, and the word must still agree
        // with the category.
        if (c.solved <= 9) {
            int expected = c.solved % 2 == 0 ? CATEGORY_FOOD : CATEGORY_ANIMAL;
            EXPECT_EQ(game()->category, expected);
        } else {
            EXPECT_GE(game()->category, CATEGORY_FOOD);
            EXPECT_LE(game()->category, CATEGORY_FASHION);
        }
        EXPECT_EQ(origin.category, game()->category) << game()->question;
        EXPECT_EQ(origin.fixedList, c.fixedList) << game()->question;
        EXPECT_EQ(game()->revealTenths, c.tenths);
        EXPECT_EQ(game()->revealFrequentFirst, c.frequentFirst);
    }
}

TEST_F(WordBank, EveryCategoryIsReplacedBeforeTheListIsRead) {
    std::set<int> seen;
    for (int i = 0; i < 120; ++i) {
        classic(CATEGORY_FOOD, 1, 0);
        // Assigned after classic(), which has just set the category to food and given food its
        // level.
        game()->category = CATEGORY_EVERY;
        draw();
        ASSERT_GE(game()->category, CATEGORY_FOOD);
        ASSERT_LE(game()->category, CATEGORY_FASHION);
        // The word's first letter shows which list was read. Had the category been replaced after
        // the reading, the two would disagree on some draws.
        EXPECT_EQ(originOf(game()->question).category, game()->category) << game()->question;
        seen.insert(game()->category);
    }
    EXPECT_EQ(seen.size(), 6u);
    std::vector<Json::Value> words = traced("word");
    // back() on an empty vector is undefined, so the test stops here if no draw was traced. The
    // last record must describe the last draw, with the replaced category and not CATEGORY_EVERY.
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words.back()["word"].asString(), game()->question);
    EXPECT_EQ(words.back()["category"].asInt(), game()->category);
}

TEST_F(WordBank, TwoPlayerDrawsALetterListWithNothingShownAndKeepsTheRevealOrder) {
    // Both values are tried, since a draw that forced the flag to one of them would still pass
    // with the other.
    for (bool frequentFirst : {true, false}) {
        game()->mode = MODE_TWO_PLAYER;
        game()->category = CATEGORY_EVERY;
        // Any value but 0 would do: it shows that the draw itself sets the tenths to 0.
        game()->revealTenths = 7;
        game()->revealFrequentFirst = frequentFirst;
        draw();
        Origin origin = originOf(game()->question);
        EXPECT_FALSE(origin.fixedList) << game()->question;
        EXPECT_NE(origin.letter, 0) << game()->question;
        EXPECT_EQ(game()->revealTenths, 0);
        EXPECT_EQ(game()->revealFrequentFirst, frequentFirst);
    }
}

TEST_F(WordBank, ADrawCountsTowardsTheAdBreakAndSavesIt) {
    classic(CATEGORY_FOOD, 1, 0);
    draw();
    draw();
    // The count is checked twice, in memory and in the saved file, so a draw that counted without
    // saving would fail on the second line.
    EXPECT_EQ(data()->admobcount, 2);
    EXPECT_EQ(savedJson("iOftenData.json")["admobcount"].asInt(), 2);
}

TEST_F(WordBank, AnElevenLetterWordIsRefusedAndATenLetterOneUsed) {
    useLists({"lengths"});
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        // Both are cleared each round. A remembered "abcdefghij" would be refused as recent, and a
        // question left from the round before would let a draw that found nothing pass.
        game()->overlapWords.clear();
        game()->question.clear();
        classic(CATEGORY_FOOD, 1, 0);
        draw();
        EXPECT_EQ(game()->question, "abcdefghij");
    }
}

// Both lists hold the same ten words, so a recent word is refused whichever list it comes from.
TEST_F(WordBank, ARecentWordIsNeverDrawnAgainWithinSevenDraws) {
    useLists({"shared"});
    // The rule has to hold without help from the clock, so the same 150 draws are made with time
    // moving and with time standing still.
    for (bool frozen : {false, true}) {
        SCOPED_TRACE(frozen ? "clock frozen: every draw in the same millisecond" : "clock moving");
        // The second pass must not inherit recent words from the first, because its own record in
        // drawn starts empty.
        resetSingletons();
        std::vector<std::string> drawn;
        for (int i = 0; i < 150; ++i) {
            // Even draws use the animal list and odd ones the food list. With ten words in all and
            // seven refused, three remain open to each draw.
            classic(i % 2 ? CATEGORY_FOOD : CATEGORY_ANIMAL, 1, 0);
            if (frozen) {
                data()->loadQuestion();
            } else {
                draw();
            }
            const std::string& word = game()->question;
            // back = 1 is the draw just before. The second bound covers the start, when fewer than
            // seven words exist: draw 3 is compared with draws 2, 1 and 0 only.
            for (std::size_t back = 1; back <= 7 && back <= drawn.size(); ++back) {
                ASSERT_NE(word, drawn[drawn.size() - back]) << "draw " << i << " repeats draw " << i - back;
            }
            drawn.push_back(word);
        }
    }
}

TEST_F(WordBank, AListWithFewerUsableWordsThanTheLimitEndsTheDrawKeepingTheWord) {
    useLists({"short"});
    std::set<std::string> distinct;
    for (int i = 0; i < 3; ++i) {
        classic(CATEGORY_FOOD, 1, 0);
        data()->loadQuestion();
        distinct.insert(game()->question);
    }
    // Three different words in three draws means the list's usable words are now all recent, which
    // is the state the next loop needs.
    EXPECT_EQ(distinct.size(), 3u);
    std::string previous = game()->question;
    for (int i = 0; i < 3; ++i) {
        // Nothing is left to accept, so the draw has to give up instead of searching on, and the
        // question stays as it was. Mode, category and level still stand from the last classic()
        // call.
        data()->loadQuestion();
        EXPECT_EQ(game()->question, previous);
    }
    // Six draws were made, three accepted and three given up, and the count shows the first three.
    EXPECT_EQ(data()->admobcount, 3) << "only accepted words count";
}

// An empty allowed set means that the list holds no usable word, so "before" must still be there
// after the draw.
TEST_F(WordBank, HostileListsNeverCrashAndGiveOnlyUsableWords) {
    struct Case {
        int category;
        std::set<std::string> allowed;  // the word afterwards: one of these, or the previous word
    };
    const Case cases[] = {
        {CATEGORY_FOOD, {"kiwi"}}, {CATEGORY_ANIMAL, {}}, {CATEGORY_COUNTRY, {"brazil"}},
        {CATEGORY_JOB, {}},        {CATEGORY_SPORTS, {}}, {CATEGORY_FASHION, {}},
    };
    useLists({"hostile"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        for (int i = 0; i < 20; ++i) {
            // "before" marks a draw that changed nothing. The recent words are cleared with it so
            // that a single usable word such as "kiwi" can be drawn again in each of the twenty
            // rounds.
            game()->question = "before";
            game()->overlapWords.clear();
            classic(c.category, 1, 0);
            draw();
            EXPECT_TRUE(game()->question == "before" || c.allowed.count(game()->question))
                << game()->question;
        }
    }
}

TEST_F(WordBank, AHugeListIsReadWhole) {
    std::string root = makeListRoot("huge");
    // 400000 words of seven letters: "w" and six letters counting the index.
    std::string text = "400000,";
    for (int i = 0; i < 400000; ++i) {
        std::string word = "w";
        // Writes the index in decimal, lowest digit first, with 'a' for 0: index 12 becomes
        // "wcbaaaa". Six digits reach 999999, so all 400000 words differ.
        for (int rest = i, k = 0; k < 6; ++k, rest /= 10) word += static_cast<char>('a' + rest % 10);
        text += word + ",";
    }
    // Level 1 reads the fixed list, which is the file named 1. The text is 3,200,007 bytes: seven
    // for the count and its comma, then eight for each word with its comma.
    writeFile(root + "Food/1", text);
    classic(CATEGORY_FOOD, 1, 0);
    draw();
    // A word cut short at some buffer edge would have fewer than seven letters, and the leading
    // 'w' is a mark the ordinary fixture words do not carry.
    EXPECT_EQ(game()->question.size(), 7u);
    EXPECT_EQ(game()->question[0], 'w');
}

TEST_F(WordBank, AMissingListEndsTheApplicationAndTheDrawStops) {
    // The statement runs in a child process, so the changed search path and the requested end do
    // not reach the other tests. The child reports through its exit code: 0 only if the end was
    // requested and the question is still "kept". _Exit leaves at once, without running static
    // destructors.
    EXPECT_EXIT(
        {
            eng::FileUtils::instance().setSearchPaths({dir});
            dGamehandler::SharedInstance()->mode = MODE_CLASSIC;
            dGamehandler::SharedInstance()->category = CATEGORY_FOOD;
            dGamehandler::SharedInstance()->question = "kept";
            dDataManager::SharedInstance()->loadQuestion();
            bool ok = eng::Director::instance().isEndRequested() &&
                      dGamehandler::SharedInstance()->question == "kept";
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Calls the picking step directly, without a list file. Each word lies between two commas, so
// ",melon," holds one; without the closing comma it holds none, and with a word count of 0 nothing
// may be picked.
TEST_F(WordBank, SelectQuestionPicksFromTheWordPart) {
    classic(CATEGORY_FOOD, 1, 0);
    data()->selectQuestion(",melon,", 0, 1);
    EXPECT_EQ(game()->question, "melon");
    game()->question = "kept";
    data()->selectQuestion(",melon", 0, 1);
    EXPECT_EQ(game()->question, "kept") << "no closing comma";
    data()->selectQuestion(",melon,", 0, 0);
    EXPECT_EQ(game()->question, "kept") << "no words";
}

TEST_F(WordBank, VersusDrawSendsMessage60OnceAndChangesNoSavedItem) {
    // Creates the manager first, so that anything it saves on creation is already in the files and
    // in the save count read below.
    dDataManager::SharedInstance();
    std::vector<std::string> before;
    for (const char* name :
         {"bBaseData.json", "bClassicData.json", "iRareData.json", "iOftenData.json", "uintData.json"})
        before.push_back(readSaved(name));
    std::size_t savesBefore = traced("save").size();

    for (int i = 0; i < 10; ++i) {
        // Cleared each round so that the counts below cover this draw alone.
        host.clear();
        game()->mode = MODE_VERSUS;
        game()->category = CATEGORY_EVERY;
        draw();
        std::vector<std::vector<int>> sent = hostMessages(60);
        ASSERT_EQ(sent.size(), 1u);
        Origin origin = originOf(game()->question);
        // The message carries the letter at position 1 and the index at position 2. Both are
        // compared with what the word's own spelling says: "flqbd" would need 'q' and 29.
        EXPECT_EQ(sent[0][1], origin.letter);
        EXPECT_EQ(sent[0][2], indexOf(game()->question));
        EXPECT_EQ(host.calls.size(), 1u) << "nothing else goes to the host";
    }
    EXPECT_EQ(data()->admobcount, 0);
    EXPECT_EQ(traced("save").size(), savesBefore);
    // n pairs each file with its earlier contents, so this loop must name the files in the same
    // order as the first one.
    int n = 0;
    for (const char* name :
         {"bBaseData.json", "bClassicData.json", "iRareData.json", "iOftenData.json", "uintData.json"})
        EXPECT_EQ(readSaved(name), before[n++]) << name;
}

// Plays both devices in one process: draw, keep what was sent, reset the singletons, then load as
// the other side. The word must survive the trip as letter and index alone.
TEST_F(WordBank, TheReceivingSideLoadsExactlyTheDrawingSidesWord) {
    for (int i = 0; i < 40; ++i) {
        host.clear();
        game()->mode = MODE_VERSUS;
        game()->category = CATEGORY_EVERY;
        draw();
        // Copied before the reset, after which the game no longer holds the drawn word or its
        // category.
        std::string drawn = game()->question;
        int category = game()->category;
        std::vector<std::vector<int>> sent = hostMessages(60);
        ASSERT_EQ(sent.size(), 1u);

        // The other device, told the category, letter and index.
        resetSingletons();
        dNetworkManager* net = dNetworkManager::SharedInstance();
        net->wordLetter = static_cast<char>(sent[0][1]);
        net->wordIndex = sent[0][2];
        game()->mode = MODE_VERSUS;
        game()->category = category;
        data()->loadMultiQuestion();
        EXPECT_EQ(game()->question, drawn);
        EXPECT_TRUE(game()->overlapWords.empty()) << "the loaded word is not a recent word";
        EXPECT_EQ(data()->admobcount, 0);
    }
}

// Each row spoils one part of the agreement: index, letter or category. The list for 'q' has 30
// words, so 30 is the first index outside it, and INT_MIN and INT_MAX would expose arithmetic done
// before the range check. '1' names a list that exists, yet it has to be refused because it is not
// a letter.
TEST_F(WordBank, AVersusLoadOutsideTheListsLeavesTheWord) {
    struct Case {
        const char* what;
        int category;
        char letter;
        int index;
    };
    const Case cases[] = {
        {"negative index", CATEGORY_FOOD, 'q', -1},
        {"far negative index", CATEGORY_FOOD, 'q', INT_MIN},
        {"index just past the end", CATEGORY_FOOD, 'q', 30},
        {"huge index", CATEGORY_ANIMAL, 'b', INT_MAX},
        {"letter not agreed", CATEGORY_FOOD, 0, 3},
        {"upper-case letter", CATEGORY_FOOD, 'Q', 3},
        {"a path character", CATEGORY_FOOD, '/', 3},
        {"the fixed list's name", CATEGORY_FOOD, '1', 3},
        {"category not agreed", CATEGORY_EVERY, 'q', 3},
        {"category out of range", -48, 'q', 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dNetworkManager* net = dNetworkManager::SharedInstance();
        net->wordLetter = c.letter;
        net->wordIndex = c.index;
        game()->category = c.category;
        game()->question = "kept";
        data()->loadMultiQuestion();
        EXPECT_EQ(game()->question, "kept");
    }
    EXPECT_TRUE(traced("word").empty());

    // The counterpart to the refusals: the last valid index must load, so a check that refused
    // everything, or was one too strict, fails here.
    dNetworkManager::SharedInstance()->wordLetter = 'q';
    dNetworkManager::SharedInstance()->wordIndex = 29;
    game()->category = CATEGORY_FOOD;
    data()->loadMultiQuestion();
    EXPECT_EQ(game()->question, "flqbd") << "the last word of the list";
}
