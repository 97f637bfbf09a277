// dDataManagerSnapshot.cpp: the cloud snapshot: the progress sent to the host, and applied when the
// host hands one back, group by group, only where it is newer than the local progress.
#include <string>

#include "data/SnapshotText.h"
#include "data/dDataManager.h"
#include "engine/platform/Log.h"
#include "host/HostMessage.h"
#include "host/dNetworkManager.h"

namespace {

using D = dDataManager;

constexpr int D::*kRareFields[snapshot::kRareCount] = {&D::multiwin, &D::multilose, &D::survivalfirst,
                                                       &D::survivalsecond, &D::survivalthird};
constexpr int D::*kOftenFields[snapshot::kOftenCount] = {&D::foodscore, &D::animalscore, &D::nationscore,
                                                         &D::jobscore,  &D::sportscore,  &D::fashionscore,
                                                         &D::hintcount};

}  // namespace

void dDataManager::saveSnapshot() {
    snapshot::Progress progress;
    for (int i = 0; i < snapshot::kRareCount; ++i) progress.rare[i] = this->*kRareFields[i];
    for (int i = 0; i < snapshot::kOftenCount; ++i) progress.often[i] = this->*kOftenFields[i];
    progress.rareTime = rareprogresstime;
    progress.oftenTime = oftenprogresstime;
    dNetworkManager::SharedInstance()->stringMessage(HOST_SNAPSHOT_SAVE, snapshot::write(progress).c_str());
}

void dDataManager::loadSnapshot(std::string text) {
    if (text.size() > snapshot::kMaxTextBytes) {
        eng::logWarning("main", "snapshot of %zu bytes refused (at most %zu)", text.size(),
                      snapshot::kMaxTextBytes);
        return;
    }
    // Text that is no JSON object at all (empty, cut short, garbage) would wipe the progress: ignored.
    snapshot::Progress progress;
    if (!snapshot::read(text, progress)) return;
    // Progress never goes backwards: a group older than the local one is kept as it is.
    if (snapshot::replaces(progress.rareTime, rareprogresstime)) {
        for (int i = 0; i < snapshot::kRareCount; ++i) this->*kRareFields[i] = progress.rare[i];
        rareprogresstime = progress.rareTime;
        saveData("iRareData.json");
    } else {
        eng::logDebug("main",
                      "snapshot's versus record and survival bests are older than the local ones: kept");
    }
    if (snapshot::replaces(progress.oftenTime, oftenprogresstime)) {
        for (int i = 0; i < snapshot::kOftenCount; ++i) this->*kOftenFields[i] = progress.often[i];
        oftenprogresstime = progress.oftenTime;
        saveData("iOftenData.json");
    } else {
        eng::logDebug("main", "snapshot's scores and hints are older than the local ones: kept");
    }
}
