// SnapshotEntry.cpp: the cloud snapshot text the host hands over. Whatever it holds reads without
// harm; what it reads as is written and read back the same; and applying it never sets a group's
// stamp backwards.
#include "FuzzEntries.h"
#include "data/SnapshotText.h"
#include "data/dDataManager.h"

namespace fuzz {
namespace {

bool same(const snapshot::Progress& a, const snapshot::Progress& b) {
    for (int i = 0; i < snapshot::kRareCount; ++i)
        if (a.rare[i] != b.rare[i]) return false;
    for (int i = 0; i < snapshot::kOftenCount; ++i)
        if (a.often[i] != b.often[i]) return false;
    return a.rareTime == b.rareTime && a.oftenTime == b.oftenTime;
}

}  // namespace

int snapshotText(const std::uint8_t* data, std::size_t size) {
    prepare();
    const std::string input = text(data, size);
    snapshot::Progress progress;
    if (snapshot::read(input, progress)) {
        snapshot::Progress again;
        if (!snapshot::read(snapshot::write(progress), again) || !same(progress, again))
            fail("snapshot", "the written form reads back different progress");
    }
    // Applying it saves files; only short inputs go that far, so the fuzzer keeps its pace.
    if (size <= 256) {
        dDataManager* record = dDataManager::SharedInstance();
        const int64_t rare = record->rareprogresstime;
        const int64_t often = record->oftenprogresstime;
        record->loadSnapshot(input);
        if (record->rareprogresstime < rare || record->oftenprogresstime < often)
            fail("snapshot", "applying it set a stamp backwards");
    }
    settle();
    return 0;
}

}  // namespace fuzz
