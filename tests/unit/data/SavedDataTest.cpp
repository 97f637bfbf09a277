// SavedDataTest.cpp: the record, the five saved-data files, their defaults and the save operations.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <filesystem>

#include "DataTestEnv.h"
#include "data/dDataManager.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"

namespace {

// Checks the saved record from two sides: the fields of dDataManager in memory and the JSON files
// on disk. A typical test changes a field through a save operation, drops the singletons and
// compares the fields of the newly loaded record. Files written by hand or copied from fixtures
// have to be in place before the SharedInstance() that should read them, because loading happens
// there. Write failures are provoked in two ways: a plain file where a directory is needed, and a
// file-size limit inside a child process.
struct ExpectedFile {
    const char* name;
    std::vector<const char*> keys;
};

// The order of the files counts: the first-run test compares it with the order of the "save"
// events in the trace. The order of keys within a file does not. The first letter of a name tells
// the test which type to expect, 'b' for booleans and anything else for integers.
const std::vector<ExpectedFile> kFiles = {
    {"bBaseData.json", {"personalinfo", "writereview", "face", "sound"}},
    {"bClassicData.json", {"food", "animals", "nations", "jobs", "sports", "fashion"}},
    {"iRareData.json", {"multiwin", "multilose", "survivalfirst", "survivalsecond", "survivalthird"}},
    {"iOftenData.json",
     {"foodscore", "animalscore", "nationscore", "jobscore", "sportscore", "fashionscore", "hintcount",
      "admobcount", "reviewcount"}},
    {"uintData.json", {"hintdaytime", "hintzerotime"}},
};

class SavedData : public DataTestEnv {};

}  // namespace

TEST_F(SavedData, FirstRunWritesTheFiveFilesWithTheirDefaults) {
    dDataManager* data = dDataManager::SharedInstance();

    for (const ExpectedFile& file : kFiles) {
        Json::Value root = savedJson(file.name);
        ASSERT_TRUE(root.isObject()) << file.name;
        // Has to come before the loop: root[key] on a non-const value inserts a null member for a
        // key that is absent, which would change the size. Inside the loop such a null then fails
        // the type check.
        EXPECT_EQ(root.size(), file.keys.size()) << file.name;
        for (const char* key : file.keys) {
            const Json::Value& value = root[key];
            std::string k = key;
            // Two defaults differ from false and 0: sound starts as true and hintcount as 5.
            if (file.name[0] == 'b') {
                ASSERT_TRUE(value.isBool()) << key;
                EXPECT_EQ(value.asBool(), k == "sound") << key;
            } else {
                ASSERT_TRUE(value.isIntegral()) << key;
                EXPECT_EQ(value.asInt64(), k == "hintcount" ? 5 : 0) << key;
            }
        }
    }
    EXPECT_TRUE(data->sound);
    EXPECT_FALSE(data->personalinfo);
    EXPECT_EQ(data->hintcount, 5);
    EXPECT_EQ(data->loadTotalScore(), 0);

    std::vector<Json::Value> saves = traced("save");
    ASSERT_EQ(saves.size(), kFiles.size());
    for (std::size_t i = 0; i < kFiles.size(); ++i) EXPECT_EQ(saves[i]["file"].asString(), kFiles[i].name);
}

TEST_F(SavedData, SavesAddReplaceAndClampThenReadBackTheSame) {
    using D = dDataManager;
    struct Case {
        const char* what;
        _allData item;
        // A pointer to member lets one loop set, change and check whichever int field a case
        // names.
        int D::*field;
        int stored;
        int change;
        int expected;
    };
    // Counters add the change: 12 + 6 = 18 and 7 - 7 = 0. Hints are also held within 0 to 5, so 3
    // + 5 gives 5 and 0 - 1 gives 0. Survival places take the change as their new value, so 12
    // changed by 7 becomes 7, although that is lower. INT_MAX - 1 plus 10 stops at INT_MAX instead
    // of wrapping round.
    const Case cases[] = {
        {"hint stock is capped at 5", DATA_HINTCOUNT, &D::hintcount, 3, 5, 5},
        {"hint stock never goes below 0", DATA_HINTCOUNT, &D::hintcount, 0, -1, 0},
        {"a hint used", DATA_HINTCOUNT, &D::hintcount, 4, -1, 3},
        {"category scores add", DATA_FOODSCORE, &D::foodscore, 12, 6, 18},
        {"a counter is reset by adding its negation", DATA_ADMOBCOUNT, &D::admobcount, 7, -7, 0},
        {"a huge addition saturates", DATA_REVIEWCOUNT, &D::reviewcount, INT_MAX - 1, 10, INT_MAX},
        {"versus wins add", DATA_MULTIWIN, &D::multiwin, 4, 1, 5},
        {"versus losses add", DATA_MULTILOSE, &D::multilose, 2, 1, 3},
        {"a survival best is replaced", DATA_SURVIVALFIRST, &D::survivalfirst, 12, 7, 7},
        {"the third best is replaced", DATA_SURVIVALTHIRD, &D::survivalthird, 1, 9, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dDataManager* data = dDataManager::SharedInstance();
        data->*c.field = c.stored;
        // Of the items in this table, those up to DATA_SURVIVALTHIRD belong to the rare file and
        // the later ones to the often file. The choice rests on the order of the enumerators, so a
        // new case has to fit it, or its item goes to an operation that does not save it.
        if (c.item <= DATA_SURVIVALTHIRD) {
            data->saveRareData(c.item, c.change);
        } else {
            data->saveOftenData(c.item, c.change);
        }
        EXPECT_EQ(data->*c.field, c.expected);
        // Without this the second check would read the same object in memory and prove nothing
        // about the file.
        resetSingletons();
        EXPECT_EQ(dDataManager::SharedInstance()->*c.field, c.expected) << "after reading the files again";
    }
}

TEST_F(SavedData, FlagsAndTimesAreSetAndSaved) {
    dDataManager* data = dDataManager::SharedInstance();
    data->saveBaseData(DATA_SOUND, false);
    data->saveBaseData(DATA_PERSONALINFO, true);
    data->saveUIntData(DATA_HINTDAYTIME, 20240229u);
    // Above INT_MAX (2147483647) but within 32 unsigned bits, so a detour through a signed int on
    // the way to the file or back would change the value.
    data->saveUIntData(DATA_HINTZEROTIME, 4000000000u);

    EXPECT_FALSE(savedJson("bBaseData.json")["sound"].asBool());
    EXPECT_TRUE(savedJson("uintData.json")["hintzerotime"].isUInt());
    resetSingletons();
    data = dDataManager::SharedInstance();
    EXPECT_FALSE(data->sound);
    EXPECT_TRUE(data->personalinfo);
    EXPECT_EQ(data->hintdaytime, 20240229u);
    EXPECT_EQ(data->hintzerotime, 4000000000u);
}

TEST_F(SavedData, AnItemOfAnotherFileIsNotSavedThroughTheWrongOperation) {
    dDataManager* data = dDataManager::SharedInstance();
    // The whole text is kept, not just one member, so any rewrite that changes the file would
    // show.
    std::string before = readSaved("iOftenData.json");
    data->saveRareData(DATA_HINTCOUNT, 3);
    data->saveBaseData(DATA_HINTCOUNT, true);
    EXPECT_EQ(data->hintcount, 5);
    EXPECT_EQ(readSaved("iOftenData.json"), before);
}

TEST_F(SavedData, SurvivalResultsKeepTheBestThree) {
    struct Case {
        int result;
        int first, second, third;
    };
    // Each case starts from 10, 8, 3. A 9 goes in between and pushes the 3 out: 10, 9, 8. An 11
    // moves both others down: 11, 10, 8. Equal results take a place of their own, so 8 gives 10,
    // 8, 8 and 10 gives 10, 10, 8. A 2 is below the third best and changes nothing.
    const Case cases[] = {
        {9, 10, 9, 8},   {8, 10, 8, 8}, {2, 10, 8, 3}, {11, 11, 10, 8},
        {10, 10, 10, 8}, {3, 10, 8, 3}, {4, 10, 8, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        dDataManager* data = dDataManager::SharedInstance();
        // saveRankData changes these fields, so every case sets them again.
        data->survivalfirst = 10;
        data->survivalsecond = 8;
        data->survivalthird = 3;
        data->saveRankData(c.result);
        Json::Value rare = savedJson("iRareData.json");
        EXPECT_EQ(rare["survivalfirst"].asInt(), c.first);
        EXPECT_EQ(rare["survivalsecond"].asInt(), c.second);
        EXPECT_EQ(rare["survivalthird"].asInt(), c.third);
    }
}

TEST_F(SavedData, TotalScoreIsTheSumOfTheSixCategories) {
    dDataManager* data = dDataManager::SharedInstance();
    data->foodscore = 1;
    data->animalscore = 2;
    data->nationscore = 3;
    data->jobscore = 4;
    data->sportscore = 5;
    data->fashionscore = 6;
    // Large enough to stand out if hints were counted in the sum: 1 + 2 + 3 + 4 + 5 + 6 is 21
    // without them.
    data->hintcount = 100;
    EXPECT_EQ(data->loadTotalScore(), 21);
    // The other five categories still add 20, so a plain int sum would overflow here; the total
    // has to stop at INT_MAX.
    data->foodscore = INT_MAX;
    EXPECT_EQ(data->loadTotalScore(), INT_MAX);
}

TEST_F(SavedData, ANonJsonFileReadsAsFalseAndIsLeftUntouched) {
    copyFixtureSave("notjson", "bBaseData.json");
    std::string before = readSaved("bBaseData.json");

    dDataManager* data = dDataManager::SharedInstance();
    // False here, although a first run gives true: defaults are for a file that is absent, not for
    // one that exists and cannot be parsed.
    EXPECT_FALSE(data->sound);
    EXPECT_FALSE(data->personalinfo);
    EXPECT_FALSE(data->writereview);
    EXPECT_FALSE(data->face);
    EXPECT_EQ(readSaved("bBaseData.json"), before);
    EXPECT_EQ(data->hintcount, 5) << "the other files are created as usual";

    // Loading left the unreadable text alone; an explicit save replaces it with JSON that parses
    // again.
    data->saveBaseData(DATA_SOUND, true);
    EXPECT_TRUE(savedJson("bBaseData.json")["sound"].asBool());
}

// Numbers outside int are clamped to INT_MAX or INT_MIN, reals lose their fraction and true counts
// as 1. Strings, arrays, objects and null give 0. That holds for hintcount as well, which does not
// fall back to its default of 5.
TEST_F(SavedData, MembersOfTheWrongTypeNeverThrowAndReadAsNumbers) {
    copyFixtureSave("wrongtypes", "iOftenData.json");
    dDataManager* data = dDataManager::SharedInstance();
    EXPECT_EQ(data->foodscore, 0) << "a string";
    EXPECT_EQ(data->animalscore, 0) << "an array";
    EXPECT_EQ(data->nationscore, INT_MAX) << "a real beyond int";
    EXPECT_EQ(data->jobscore, -3) << "a real, truncated";
    EXPECT_EQ(data->sportscore, 1) << "true";
    EXPECT_EQ(data->fashionscore, INT_MAX) << "an unsigned 64-bit number";
    EXPECT_EQ(data->hintcount, 0) << "an object";
    EXPECT_EQ(data->admobcount, INT_MIN) << "below int";
    EXPECT_EQ(data->reviewcount, 0) << "null";
}

TEST_F(SavedData, ARootThatIsNoObjectReadsAsZeros) {
    copyFixtureSave("notobject", "iRareData.json");
    std::string before = readSaved("iRareData.json");
    dDataManager* data = dDataManager::SharedInstance();
    EXPECT_EQ(data->multiwin, 0);
    EXPECT_EQ(data->survivalfirst, 0);
    // Reading such a file must not write zeros or defaults over it.
    EXPECT_EQ(readSaved("iRareData.json"), before);
}

TEST_F(SavedData, FilesStartingWithAByteOrderMarkAreReadThroughItAndKeepTheProgress) {
    const std::string bom = "\xEF\xBB\xBF";
    writeSaved("bBaseData.json",
               bom + R"({"personalinfo":true,"writereview":false,"face":true,"sound":false})");
    writeSaved("iRareData.json", bom + R"({"multiwin":4,"survivalfirst":12})");
    writeSaved("iOftenData.json", bom + "{\n\t\"foodscore\" : 40,\n\t\"hintcount\" : 2\n}\n");
    writeSaved("uintData.json", bom + R"({"hintdaytime":1700000000})");
    dDataManager* data = dDataManager::SharedInstance();
    EXPECT_TRUE(data->personalinfo);
    EXPECT_FALSE(data->sound);
    EXPECT_EQ(data->multiwin, 4);
    EXPECT_EQ(data->survivalfirst, 12);
    EXPECT_EQ(data->foodscore, 40);
    EXPECT_EQ(data->hintcount, 2);
    EXPECT_EQ(data->hintdaytime, 1700000000u);

    // A save writes the other members of the file from the record too. Had the mark made the load
    // fail, foodscore would be 0 in memory and this save of another score would put that 0 over
    // the 40 on disk.
    data->saveOftenData(DATA_ANIMALSCORE, 3);
    EXPECT_EQ(savedJson("iOftenData.json")["foodscore"].asInt(), 40) << "the next save keeps the progress";
}

TEST_F(SavedData, MissingMembersReadAsZeroAndCommentsAreAllowed) {
    copyFixtureSave("partial", "iOftenData.json");
    dDataManager* data = dDataManager::SharedInstance();
    EXPECT_EQ(data->foodscore, 40);
    EXPECT_EQ(data->hintcount, 2);
    EXPECT_EQ(data->animalscore, 0);
    EXPECT_EQ(data->reviewcount, 0);
}

TEST_F(SavedData, DeletingOneFileRestoresOnlyItsDefaults) {
    dDataManager* data = dDataManager::SharedInstance();
    data->saveOftenData(DATA_FOODSCORE, 30);
    // Leaves 5 - 4 = 1 hint, so the 5 found later can only come from fresh defaults.
    data->saveOftenData(DATA_HINTCOUNT, -4);
    data->saveRareData(DATA_MULTIWIN, 3);
    data->saveBaseData(DATA_PERSONALINFO, true);
    resetSingletons();
    // Removed after the record is dropped, so the next SharedInstance() has to load and finds one
    // of the five files gone.
    std::filesystem::remove(savedPath("iOftenData.json"));

    data = dDataManager::SharedInstance();
    EXPECT_EQ(data->hintcount, 5);
    EXPECT_EQ(data->foodscore, 0);
    EXPECT_EQ(data->multiwin, 3);
    EXPECT_TRUE(data->personalinfo);
    EXPECT_TRUE(savedExists("iOftenData.json"));
}

TEST_F(SavedData, ATextIsReadUpToItsFirstZeroByte) {
    std::string root = makeListRoot("zero");
    // The explicit length of 11 keeps the zero byte and what follows it; built from the literal
    // alone, the string would end after "fig". The new root is searched first, so this list hides
    // the fixture's Food/1.
    writeFile(root + "Food/1", std::string("2,fig\0,nut,", 11));
    EXPECT_EQ(dDataManager::SharedInstance()->LoadFile("Food/1", FILE_ASSET), "2,fig");
}

TEST_F(SavedData, AMissingWordListEndsTheApplication) {
    // The statement runs in a child process, so the request to end the application does not reach
    // the other tests. Exit code 0 stands for both conditions: empty text and an end requested.
    EXPECT_EXIT(
        {
            std::string text = dDataManager::SharedInstance()->LoadFile("Food/no-such-list", FILE_ASSET);
            std::_Exit(text.empty() && eng::Director::instance().isEndRequested() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Defaults that can be neither written nor read back stay in the record; the load does not loop.
TEST_F(SavedData, AnUnwritableDirectoryKeepsTheDefaults) {
    // No directory can be created below a plain file, and that holds for a privileged user too,
    // whom permission bits would not stop.
    writeFile(dir + "blocker", "a file where the directory should be");
    eng::FileUtils::instance().setWritablePath(dir + "blocker/save/");

    dDataManager* data = dDataManager::SharedInstance();
    EXPECT_TRUE(data->sound);
    EXPECT_EQ(data->hintcount, 5);
    EXPECT_FALSE(data->personalinfo);
    EXPECT_TRUE(traced("save").empty());

    data->saveOftenData(DATA_FOODSCORE, 4);
    EXPECT_EQ(data->foodscore, 4) << "the record keeps the new value";
}

// A write that fails halfway (here: the file-size limit) leaves the old file as it was.
TEST_F(SavedData, AFailedSaveIsReportedOnTheLogAndTheTrace) {
    writeFile(dir + "blocker", "a file where the directory should be");
    eng::FileUtils::instance().setWritablePath(dir + "blocker/save/");
    dDataManager* data = dDataManager::SharedInstance();
    ::testing::internal::CaptureStderr();
    // Capturing starts after the record was loaded, so the log text checked below comes from this
    // save and not from the defaults that could not be written either.
    data->saveOftenData(DATA_FOODSCORE, 4);
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(logged.find("saving iOftenData.json failed"), std::string::npos) << logged;
    std::vector<Json::Value> failed = traced("savefailed");
    ASSERT_FALSE(failed.empty());
    // Loading in the blocked directory can leave failures of its own in the trace, so the last
    // event is the one that belongs to this save.
    EXPECT_EQ(failed.back()["file"].asString(), "iOftenData.json");
    EXPECT_TRUE(traced("save").empty());
}

TEST_F(SavedData, AFailedWriteKeepsTheOldFile) {
    dDataManager::SharedInstance()->saveOftenData(DATA_FOODSCORE, 11);
    std::string before = readSaved("iOftenData.json");

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Going over the limit raises SIGXFSZ, which would end the child; when it is ignored, the
        // write returns an error and the save can handle it.
        std::signal(SIGXFSZ, SIG_IGN);
        // Sixteen bytes are fewer than the file needs, so the write breaks off partway. The limit
        // is set in the child and does not touch the parent.
        rlimit limit{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        dDataManager* data = dDataManager::SharedInstance();
        data->saveOftenData(DATA_FOODSCORE, 100);
        // The child inherited a record with foodscore 11, and 11 + 100 = 111. The answer travels
        // as an exit code because failures noted in the child's copy of the test would not reach
        // the parent; _Exit also skips the exit handlers copied with it.
        std::_Exit(data->foodscore == 111 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the record keeps the new value";
    EXPECT_EQ(readSaved("iOftenData.json"), before);
    // A failed save also has to clean up: no name in the directory may contain ".tmp".
    for (const auto& entry : std::filesystem::directory_iterator(writable)) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
            << "no temporary file left";
    }
}
