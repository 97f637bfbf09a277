// SavedDataCrashTest.cpp: a process saving in a loop is killed at random moments; every file must
// always hold a complete record, the old one or the new one.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "DataTestEnv.h"
#include "data/dDataManager.h"

namespace {

class SavedDataCrash : public DataTestEnv {};

constexpr int kKills = 150;

// Every member of the rare file holds the same number in each write, so a mixed or partial record
// shows at once.
void saveRareRecord(dDataManager* data, int value) {
    data->multiwin = data->multilose = value;
    data->survivalfirst = data->survivalsecond = data->survivalthird = value;
    data->saveData("iRareData.json");
}

[[noreturn]] void saveForever() {
    dDataManager* data = dDataManager::SharedInstance();
    for (int value = data->multiwin + 1;; ++value) {
        saveRareRecord(data, value);
        data->saveOftenData(DATA_FOODSCORE, 1);
    }
}

// The value every member holds, or -1 when the record is not complete and consistent.
int rareRecordValue(const Json::Value& root) {
    const char* keys[] = {"multiwin", "multilose", "survivalfirst", "survivalsecond", "survivalthird"};
    if (!root.isObject() || root.size() != 5) return -1;
    int value = root[keys[0]].isInt() ? root[keys[0]].asInt() : -1;
    for (const char* key : keys) {
        if (!root[key].isInt() || root[key].asInt() != value) return -1;
    }
    return value;
}

}  // namespace

TEST_F(SavedDataCrash, EveryFileAlwaysHoldsACompleteOldOrNewRecord) {
    saveRareRecord(dDataManager::SharedInstance(), 0);
    std::mt19937 random(20240601u);
    std::uniform_int_distribution<int> delayMicros(0, 4000);
    int lastRare = 0;
    int lastFood = 0;

    for (int kill = 0; kill < kKills; ++kill) {
        resetSingletons();
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) saveForever();
        ::usleep(static_cast<useconds_t>(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        int rare = rareRecordValue(savedJson("iRareData.json"));
        ASSERT_GE(rare, lastRare) << "kill " << kill << ": " << readSaved("iRareData.json");
        Json::Value often = savedJson("iOftenData.json");
        // Nine members, and the stamp of the latest progress once there was some.
        ASSERT_TRUE(often.isObject() && often.size() == (often.isMember("progresstime") ? 10u : 9u))
            << readSaved("iOftenData.json");
        ASSERT_GE(often["foodscore"].asInt(), lastFood);
        EXPECT_EQ(often["hintcount"].asInt(), 5);
        lastRare = rare;
        lastFood = often["foodscore"].asInt();
    }
    EXPECT_GT(lastRare, 0) << "the children did save";
}
