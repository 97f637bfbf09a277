// dDataManagerSnapshot.cpp: the cloud snapshot: twelve saved numbers as compact JSON text, sent to
// the host and applied when the host hands one back.
#include <algorithm>
#include <string>

#include "data/JsonDocument.h"
#include "data/dDataManager.h"
#include "host/HostMessage.h"
#include "host/dNetworkManager.h"

namespace {

struct SnapshotMember {
    const char* key;
    int dDataManager::*field;
};

// Versus record and survival bests, saved to the rare file.
constexpr SnapshotMember kRareMembers[] = {
    {"multiwin", &dDataManager::multiwin},           {"multilose", &dDataManager::multilose},
    {"survivalfirst", &dDataManager::survivalfirst}, {"survivalsecond", &dDataManager::survivalsecond},
    {"survivalthird", &dDataManager::survivalthird},
};
// Category scores and the hint stock, saved to the often file.
constexpr SnapshotMember kOftenMembers[] = {
    {"foodscore", &dDataManager::foodscore},     {"animalscore", &dDataManager::animalscore},
    {"nationscore", &dDataManager::nationscore}, {"jobscore", &dDataManager::jobscore},
    {"sportscore", &dDataManager::sportscore},   {"fashionscore", &dDataManager::fashionscore},
    {"hintcount", &dDataManager::hintcount},
};

bool isLayout(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

}  // namespace

void dDataManager::saveSnapshot() {
    Json::Value root(Json::objectValue);
    for (const SnapshotMember& m : kRareMembers)
        root[m.key] = Json::Value(static_cast<Json::Int>(this->*m.field));
    for (const SnapshotMember& m : kOftenMembers)
        root[m.key] = Json::Value(static_cast<Json::Int>(this->*m.field));
    std::string text = jsondoc::styled(root);
    text.erase(std::remove_if(text.begin(), text.end(), isLayout), text.end());
    dNetworkManager::SharedInstance()->stringMessage(HOST_SNAPSHOT_SAVE, text.c_str());
}

void dDataManager::loadSnapshot(std::string text) {
    // Text that is no JSON object at all (empty, cut short, garbage) would wipe the progress: ignored.
    Json::Value root;
    if (!jsondoc::parse(text, root) || !root.isObject()) return;
    for (const SnapshotMember& m : kRareMembers)
        this->*m.field = jsondoc::toInt(jsondoc::member(root, m.key));
    saveData("iRareData.json");
    for (const SnapshotMember& m : kOftenMembers)
        this->*m.field = jsondoc::toInt(jsondoc::member(root, m.key));
    saveData("iOftenData.json");
}
