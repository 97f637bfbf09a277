// SnapshotTest.cpp: the cloud snapshot text sent to the host and applied from it.
#include <climits>

#include "DataTestEnv.h"
#include "data/dDataManager.h"
#include "engine/core/WallClock.h"

namespace {

using D = dDataManager;

// Follows the snapshot text in both directions: saveSnapshot sends it to the host, where the tests
// pick it up, and loadSnapshot applies a text to the record and its files. The table of members
// drives the loops that fill, compare and spell out the twelve values. Later tests add time
// stamps, one for the often group and one for the rare group, which decide for each group whether
// local or snapshot values win. Texts that are no JSON object, or are too large, must leave record
// and files as they were.
struct Member {
    const char* key;
    int D::*field;
};
// Kept in ascending key order, because the expected text is built from it in this order. The
// numbering in setAll and in the loops that check it also goes by position.
const Member kMembers[] = {
    {"animalscore", &D::animalscore},
    {"fashionscore", &D::fashionscore},
    {"foodscore", &D::foodscore},
    {"hintcount", &D::hintcount},
    {"jobscore", &D::jobscore},
    {"multilose", &D::multilose},
    {"multiwin", &D::multiwin},
    {"nationscore", &D::nationscore},
    {"sportscore", &D::sportscore},
    {"survivalfirst", &D::survivalfirst},
    {"survivalsecond", &D::survivalsecond},
    {"survivalthird", &D::survivalthird},
};

class Snapshot : public DataTestEnv {
protected:
    // Takes the one snapshot message recorded since the last call and then clears the host, so a
    // test can send a second snapshot and check it alone. Other recorded calls are lost as well.
    std::string sentText() {
        std::vector<std::string> texts = textMessages(71);
        EXPECT_EQ(texts.size(), 1u);
        host.clear();
        return texts.empty() ? "" : texts.back();
    }
    // Numbers the fields in table order: setAll(3) gives animalscore 3, fashionscore 4, foodscore
    // 5 and so on up to survivalthird 14. The checking loops have to count the same way.
    void setAll(int base) {
        int n = base;
        for (const Member& m : kMembers) dDataManager::SharedInstance()->*m.field = n++;
    }
};

}  // namespace

TEST_F(Snapshot, AllZerosGiveTwelveMembersWithoutAnyWhitespace) {
    dDataManager* data = dDataManager::SharedInstance();
    for (const Member& m : kMembers) data->*m.field = 0;
    data->saveSnapshot();
    std::string text = sentText();

    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.front(), '{');
    EXPECT_EQ(text.find_first_of(" \n\r\t"), std::string::npos) << text;
    std::string expected = "{";
    // Each member adds a comma, and the last comma then becomes the closing brace. No time stamps
    // are expected, as the fields were set directly and no progress was saved.
    for (const Member& m : kMembers) expected += std::string("\"") + m.key + "\":0,";
    expected.back() = '}';
    EXPECT_EQ(text, expected) << "members in ascending key order";
}

TEST_F(Snapshot, BuildingThenApplyingTheSameTextChangesNothing) {
    setAll(3);
    dDataManager* data = dDataManager::SharedInstance();
    // setAll(3) gave hintcount 6, above the stock limit of 5; 4 is within it.
    data->hintcount = 4;
    data->saveSnapshot();
    std::string text = sentText();

    // None of the values sent is 1000, so a member the load passes over would show.
    for (const Member& m : kMembers) data->*m.field = 1000;
    data->loadSnapshot(text);
    int n = 3;
    for (const Member& m : kMembers) {
        int expected = std::string(m.key) == "hintcount" ? 4 : n;
        EXPECT_EQ(data->*m.field, expected) << m.key;
        // Counts on past hintcount too, so the next member, jobscore, is still expected to be 7.
        ++n;
    }
    data->saveSnapshot();
    EXPECT_EQ(sentText(), text);
}

TEST_F(Snapshot, ApplyingReplacesTheLocalValuesAndSavesBothFiles) {
    dDataManager* data = dDataManager::SharedInstance();
    data->multiwin = 50;
    data->foodscore = 2;
    data->admobcount = 3;
    // The first run has already traced saves of its own, so the two new ones are counted from
    // here.
    std::size_t savesBefore = traced("save").size();

    data->loadSnapshot("{\"multiwin\": 4, \"foodscore\": 90, /* from the cloud */ \"hintcount\": 1}");
    EXPECT_EQ(data->multiwin, 4) << "smaller values replace larger ones";
    EXPECT_EQ(data->foodscore, 90);
    EXPECT_EQ(data->hintcount, 1);
    EXPECT_EQ(data->survivalfirst, 0) << "missing members read as 0";
    EXPECT_EQ(data->admobcount, 3) << "not part of the snapshot";

    std::vector<Json::Value> saves = traced("save");
    ASSERT_EQ(saves.size(), savesBefore + 2);
    // The rare file is saved before the often file, and one load writes each of them once.
    EXPECT_EQ(saves[savesBefore]["file"].asString(), "iRareData.json");
    EXPECT_EQ(saves[savesBefore + 1]["file"].asString(), "iOftenData.json");
    EXPECT_EQ(savedJson("iOftenData.json")["foodscore"].asInt(), 90);
    EXPECT_EQ(savedJson("iRareData.json")["multiwin"].asInt(), 4);
}

TEST_F(Snapshot, AMissingHintCountGivesZero) {
    dDataManager* data = dDataManager::SharedInstance();
    data->loadSnapshot("{\"multiwin\":1}");
    EXPECT_EQ(data->hintcount, 0);
    EXPECT_EQ(savedJson("iOftenData.json")["hintcount"].asInt(), 0);
}

TEST_F(Snapshot, AHintCountOfNineIsKeptUntilTheNextSave) {
    dDataManager* data = dDataManager::SharedInstance();
    data->loadSnapshot("{\"hintcount\":9}");
    EXPECT_EQ(data->hintcount, 9);
    resetSingletons();
    data = dDataManager::SharedInstance();
    EXPECT_EQ(data->hintcount, 9);
    // Loading does not apply the limit of 5, but saving does: a change of 0 makes 9 + 0, which is
    // capped at 5.
    data->saveOftenData(DATA_HINTCOUNT, 0);
    EXPECT_EQ(data->hintcount, 5);
}

TEST_F(Snapshot, MembersThatAreNoIntegersConvertWithoutThrowing) {
    dDataManager* data = dDataManager::SharedInstance();
    // Of these, 2.9 becomes 2, true becomes 1, and the two numbers of size 1e40 stop at the ends
    // of int; the string "7" is not parsed and gives 0.
    data->loadSnapshot(
        "{\"multiwin\":\"7\",\"multilose\":2.9,\"survivalfirst\":true,\"survivalsecond\":[1],"
        "\"survivalthird\":1e40,\"foodscore\":-1e40,\"hintcount\":null}");
    EXPECT_EQ(data->multiwin, 0);
    EXPECT_EQ(data->multilose, 2);
    EXPECT_EQ(data->survivalfirst, 1);
    EXPECT_EQ(data->survivalsecond, 0);
    EXPECT_EQ(data->survivalthird, INT_MAX);
    EXPECT_EQ(data->foodscore, INT_MIN);
    EXPECT_EQ(data->hintcount, 0);
}

TEST_F(Snapshot, TextThatIsNoJsonObjectKeepsTheSavedProgress) {
    dDataManager* data = dDataManager::SharedInstance();
    setAll(10);
    data->saveData("iRareData.json");
    data->saveData("iOftenData.json");
    std::string rare = readSaved("iRareData.json");
    std::string often = readSaved("iOftenData.json");
    std::size_t savesBefore = traced("save").size();

    // Three kinds of text: nothing or blanks, text that breaks off or is no JSON, and complete
    // JSON whose root is no object. The 5000 open brackets add very deep nesting.
    const std::vector<std::string> texts = {"",        "   ",      "{\"multiwin\":3,\"foodscore\":",
                                            "garbage", "[1,2,3]",  "42",
                                            "null",    "\"text\"", std::string(5000, '[')};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        data->loadSnapshot(text);
        // Starts at 10 again for each text, so a change made by an earlier one would show as well.
        int n = 10;
        for (const Member& m : kMembers) EXPECT_EQ(data->*m.field, n++) << m.key;
    }
    EXPECT_EQ(traced("save").size(), savesBefore);
    EXPECT_EQ(readSaved("iRareData.json"), rare);
    EXPECT_EQ(readSaved("iOftenData.json"), often);
}

TEST_F(Snapshot, AnOlderSnapshotNeverUndoesNewerLocalProgress) {
    dDataManager* data = dDataManager::SharedInstance();
    data->saveOftenData(DATA_FOODSCORE, 10);
    data->saveRankData(7);
    data->saveSnapshot();
    const std::string written = sentText();

    // Progress after the last snapshot went out: a refill and a daily gift send none.
    eng::WallClock::advance(60'000);
    data->saveOftenData(DATA_HINTCOUNT, -2);
    data->saveRareData(DATA_MULTIWIN, 1);
    // The load below then compares against times read from the files, not against ones still in
    // memory.
    resetSingletons();
    data = dDataManager::SharedInstance();
    ASSERT_EQ(data->hintcount, 3);

    ::testing::internal::CaptureStderr();
    // The snapshot dates from the start time, when there were 5 hints and no win. Applying it
    // would undo the change to 3 hints and the one win made a minute later.
    data->loadSnapshot(written);
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(data->hintcount, 3);
    EXPECT_EQ(data->multiwin, 1);
    EXPECT_EQ(data->foodscore, 10);
    EXPECT_EQ(data->survivalfirst, 7);
    EXPECT_NE(logged.find("older"), std::string::npos) << logged;
    resetSingletons();
    EXPECT_EQ(dDataManager::SharedInstance()->hintcount, 3) << "nothing older was saved";
}

TEST_F(Snapshot, ANewerSnapshotReplacesEachGroupItIsNewerThan) {
    dDataManager* data = dDataManager::SharedInstance();
    data->saveOftenData(DATA_FOODSCORE, 10);  // often progress at the start time
    eng::WallClock::advance(120'000);
    data->saveRareData(DATA_MULTIWIN, 5);  // rare progress two minutes later

    // Lies between the two local times: often progress at 0 seconds, snapshot at 60, rare progress
    // at 120. The often group is therefore replaced and the rare group kept, out of one and the
    // same text.
    const long long between = kStartMillis + 60'000;
    data->loadSnapshot(R"({"foodscore":40,"multiwin":2,"oftentime":)" + std::to_string(between) +
                       R"(,"raretime":)" + std::to_string(between) + "}");
    EXPECT_EQ(data->foodscore, 40) << "the snapshot's scores are newer than the local ones";
    EXPECT_EQ(data->multiwin, 5) << "the local record is newer than the snapshot's";

    data->saveSnapshot();
    Json::Value sent;
    ASSERT_TRUE(Json::Reader().parse(sentText(), sent));
    // The group keeps the time of the progress it holds, not the time of loading; otherwise old
    // values would look newer than they are.
    EXPECT_EQ(sent["oftentime"].asInt64(), between) << "the applied group carries the snapshot's time";
    EXPECT_EQ(sent["raretime"].asInt64(), kStartMillis + 120'000);
    resetSingletons();
    EXPECT_EQ(dDataManager::SharedInstance()->foodscore, 40);
    EXPECT_EQ(savedJson("iOftenData.json")["progresstime"].asInt64(), between);
}

TEST_F(Snapshot, WhatLacksAStampCountsAsOldest) {
    struct Case {
        const char* name;
        bool localStamped;
        const char* snapshot;
        int foodscore;  // after applying; local is 10
    };
    const std::string later = std::to_string(kStartMillis + 1000);
    // Has to outlive the cases, which keep only a pointer to its characters.
    const std::string stamped = R"({"foodscore":40,"oftentime":)" + later + "}";
    // Local foodscore is 10 and the snapshot's is 40, so the result names the winner. A side with
    // a stamp beats one without, and when both lack one the snapshot wins. "soon" counts as no
    // stamp, so the local 10 stays.
    const Case cases[] = {
        {"stamped local, old snapshot without a stamp", true, R"({"foodscore":40})", 10},
        {"old local file without a stamp, stamped snapshot", false, stamped.c_str(), 40},
        {"neither stamped: the snapshot replaces, as it always did", false, R"({"foodscore":40})", 40},
        {"a stamp that is no number is none", true, R"({"foodscore":40,"oftentime":"soon"})", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = R"({"foodscore":10,"hintcount":5)";
        if (c.localStamped) file += R"(,"progresstime":)" + std::to_string(kStartMillis);
        writeSaved("iOftenData.json", file + "}");
        resetSingletons();
        dDataManager* data = dDataManager::SharedInstance();
        data->loadSnapshot(c.snapshot);
        EXPECT_EQ(data->foodscore, c.foodscore);
    }
}

TEST_F(Snapshot, AnOversizedTextIsRefusedWithALogLine) {
    dDataManager* data = dDataManager::SharedInstance();
    data->saveOftenData(DATA_FOODSCORE, 10);
    // Valid JSON with a score that would otherwise be applied, so its size is the reason for the
    // refusal. The padding is 1048576 characters and the text around it 25, which makes the
    // 1048601 bytes expected in the log.
    std::string huge = R"({"foodscore":40,"pad":")" + std::string(1 << 20, 'x') + "\"}";
    std::size_t savesBefore = traced("save").size();
    ::testing::internal::CaptureStderr();
    data->loadSnapshot(huge);
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(data->foodscore, 10);
    EXPECT_EQ(traced("save").size(), savesBefore);
    EXPECT_NE(logged.find("snapshot of 1048601 bytes"), std::string::npos) << logged;
}
