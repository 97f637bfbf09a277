// dDataManager.cpp: the record, the five saved-data files and their load and save operations.
#include "data/dDataManager.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>
#include <variant>

#include "data/JsonDocument.h"
#include "data/SavedItems.h"
#include "data/SnapshotText.h"
#include "engine/core/Director.h"
#include "engine/core/WallClock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/Trace.h"

namespace {

// Keeps the player's record in one object created on demand and mirrors it to five JSON files in
// the writable directory. Loading goes from loadAll through loadData, where LoadFile supplies the
// text and readData fills the fields. A save operation changes the record first, then saveData
// rebuilds the whole file from it and writeFileData replaces it on disk. The two snapshot groups
// also carry a change time stored in their own file, so it has to be set before that file is
// saved.
dDataManager* g_instance = nullptr;

constexpr const char* kBaseFile = "bBaseData.json";
constexpr const char* kRareFile = "iRareData.json";
constexpr const char* kOftenFile = "iOftenData.json";
constexpr const char* kUIntFile = "uintData.json";

constexpr const char* kProgressTimeKey = "progresstime";

// The stamp of the snapshot group a file holds; null for the files outside the snapshot.
int64_t* progressTimeOf(dDataManager& data, const char* fileName) {
    if (std::strcmp(fileName, kRareFile) == 0) return &data.rareprogresstime;
    if (std::strcmp(fileName, kOftenFile) == 0) return &data.oftenprogresstime;
    return nullptr;
}

// Items of the often file that the snapshot carries (the scores and the hint stock).
bool inSnapshot(_allData item) { return item >= DATA_MULTIWIN && item <= DATA_HINTCOUNT; }

// The save operations rely on this test before std::get: the items of one file share one field
// type, so an item that passes cannot make std::get throw for the wrong type.
bool inFile(_allData item, const char* fileName) {
    const saved::File* f = saved::findFile(fileName);
    return f && item >= f->firstItem && item < f->firstItem + f->itemCount;
}

int clampToInt(long long value) {
    // Callers add in long long, so a sum beyond int reaches this point intact and stops at the
    // limit instead of overflowing.
    return static_cast<int>(
        std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::string upToZeroByte(std::string text) {
    std::size_t zero = text.find('\0');
    if (zero != std::string::npos) text.resize(zero);
    return text;
}

// Reads a file through the engine; false when it does not exist. A file that exists but cannot be
// read gives empty text, so it reads as a broken document and is never replaced by defaults.
bool readExisting(const std::string& path, std::string& text) {
    eng::FileUtils& files = eng::FileUtils::instance();
    std::string full = files.fullPathForFilename(path);
    // An empty full path is how the lookup reports that the file was not found.
    if (full.empty()) return false;
    text = upToZeroByte(files.getStringFromFile(full));
    return true;
}

// A list the game cannot run without is missing.
void endApplication(const std::string& name) {
    eng::Director::instance().end("the asset " + name + " is missing");
}

Json::Value groupDocument(dDataManager& data, const saved::File& f) {
    Json::Value root(Json::objectValue);
    for (int n = f.firstItem; n < f.firstItem + f.itemCount; ++n) {
        const saved::Item& it = saved::item(n);
        // The field pointer may be to a bool, int or unsigned; the visitor is instantiated for
        // each, and T selects the JSON type to write.
        std::visit(
            [&](auto field) {
                using T = std::decay_t<decltype(data.*field)>;
                if constexpr (std::is_same_v<T, bool>) {
                    root[it.key] = Json::Value(data.*field);
                } else if constexpr (std::is_same_v<T, int>) {
                    root[it.key] = Json::Value(static_cast<Json::Int>(data.*field));
                } else {
                    root[it.key] = Json::Value(static_cast<Json::UInt>(data.*field));
                }
            },
            it.field);
    }
    // Unstamped groups keep the file exactly as before stamps existed.
    if (const int64_t* stamp = progressTimeOf(data, f.name))
        if (*stamp > 0) root[kProgressTimeKey] = Json::Value(static_cast<Json::Int64>(*stamp));
    return root;
}

void applyDefaults(dDataManager& data, const saved::File& f) {
    for (int n = f.firstItem; n < f.firstItem + f.itemCount; ++n) {
        const saved::Item& it = saved::item(n);
        std::visit(
            [&](auto field) {
                using T = std::remove_reference_t<decltype(data.*field)>;
                // The table holds every default as long long; the cast turns 0 or 1 into a flag
                // and leaves 5 as the hint stock. The change times are not touched here.
                data.*field = static_cast<T>(it.defaultValue);
            },
            it.field);
    }
}

}  // namespace

dDataManager* dDataManager::SharedInstance() {
    if (!g_instance) {
        // The pointer is set before loading starts, so a call to SharedInstance() during the load
        // gets this object instead of starting a second load.
        g_instance = new dDataManager();
        g_instance->loadAll();
    }
    return g_instance;
}

void dDataManager::resetSharedInstance() {
    // Pointers obtained earlier from SharedInstance() dangle after this, so callers must fetch the
    // instance again.
    delete g_instance;
    g_instance = nullptr;
}

void dDataManager::loadAll() {
    int item = 0;
    for (int i = 0; i < saved::kFileCount; ++i) loadData(saved::file(i).name, item);
}

void dDataManager::loadData(const char* file, int& item) {
    const saved::File* f = saved::findFile(file);
    if (!f) return;
    readData(file, LoadFile(file, FILE_WRITABLE));
    // Reports the number after the file's last item, for example 4 after the base file; an unknown
    // name leaves item unchanged.
    item = f->firstItem + f->itemCount;
}

void dDataManager::readData(const char* file, const std::string& text) {
    const saved::File* f = saved::findFile(file);
    if (!f) return;
    Json::Value root;
    // The result can be ignored because a failed parse leaves root null. Each member then reads as
    // null, so the fields become 0 or false, not their table defaults.
    jsondoc::parse(text, root);
    for (int n = f->firstItem; n < f->firstItem + f->itemCount; ++n) {
        const saved::Item& it = saved::item(n);
        const Json::Value& value = jsondoc::member(root, it.key);
        std::visit(
            [&](auto field) {
                using T = std::remove_reference_t<decltype(this->*field)>;
                if constexpr (std::is_same_v<T, bool>) {
                    this->*field = jsondoc::toBool(value);
                } else if constexpr (std::is_same_v<T, int>) {
                    this->*field = jsondoc::toInt(value);
                } else {
                    this->*field = jsondoc::toUInt(value);
                }
            },
            it.field);
    }
    // The stamp is overwritten even when the member is missing, so it always belongs to the values
    // just read.
    if (int64_t* stamp = progressTimeOf(*this, f->name))
        *stamp = snapshot::timeOf(jsondoc::member(root, kProgressTimeKey));
}

void dDataManager::markProgress(const char* file) {
    int64_t* stamp = progressTimeOf(*this, file);
    if (!stamp) return;
    // With a stamp of 1000 and a clock at 900 the new stamp is 1001, so a change still counts as
    // newer than the one before it.
    const int64_t now = eng::WallClock::nowMillis();
    *stamp = now > *stamp ? now : *stamp + 1;
}

std::string dDataManager::LoadFile(const char* name, _dataType type) {
    if (!name) return "";
    std::string path = type == FILE_WRITABLE ? eng::FileUtils::instance().getWritablePath() + name : name;
    std::string text;
    if (readExisting(path, text)) return text;

    const saved::File* f = type == FILE_WRITABLE ? saved::findFile(name) : nullptr;
    // Only a missing saved-data file can be rebuilt from defaults; an asset or an unknown name
    // ends the application.
    if (!f) {
        endApplication(path);
        return "";
    }
    // The defaults must be in the record before saveData, which writes whatever the fields hold.
    // The file is then read back, so the caller normally gets what is on disk.
    applyDefaults(*this, *f);
    saveData(name);
    if (readExisting(path, text)) return text;
    // Neither written nor readable: one attempt only, and the defaults themselves are the content.
    return jsondoc::styled(groupDocument(*this, *f));
}

void dDataManager::saveBaseData(_allData item, bool value) {
    if (!inFile(item, kBaseFile)) return;
    this->*std::get<bool dDataManager::*>(saved::item(item).field) = value;
    saveData(kBaseFile);
}

void dDataManager::saveRareData(_allData item, int value) {
    if (!inFile(item, kRareFile)) return;
    int& field = this->*std::get<int dDataManager::*>(saved::item(item).field);
    const int before = field;
    // The two counters accumulate, so value is an increment for them; for a survival best it is
    // the new value itself.
    if (item == DATA_MULTIWIN || item == DATA_MULTILOSE) {
        field = clampToInt(static_cast<long long>(field) + value);
    } else {
        field = value;
    }
    // Stamped before saving so the file carries the new time. An unchanged value keeps its stamp,
    // and so gains no precedence over a snapshot, though the file is still written.
    if (field != before) markProgress(kRareFile);
    saveData(kRareFile);
}

void dDataManager::saveOftenData(_allData item, int value) {
    if (!inFile(item, kOftenFile)) return;
    int& field = this->*std::get<int dDataManager::*>(saved::item(item).field);
    const int before = field;
    field = clampToInt(static_cast<long long>(field) + value);
    // A stock of 4 plus 3 gives 7 and is cut to 5; 2 minus 3 gives -1 and becomes 0. Adding to a
    // full stock changes nothing, so it sets no stamp.
    if (item == DATA_HINTCOUNT) field = std::clamp(field, 0, kHintCountMax);
    // DATA_ADMOBCOUNT and DATA_REVIEWCOUNT share this file but are not in the snapshot, so
    // changing them must not make the local scores look newer.
    if (field != before && inSnapshot(item)) markProgress(kOftenFile);
    saveData(kOftenFile);
}

void dDataManager::saveUIntData(_allData item, unsigned value) {
    if (!inFile(item, kUIntFile)) return;
    this->*std::get<unsigned dDataManager::*>(saved::item(item).field) = value;
    saveData(kUIntFile);
}

void dDataManager::saveRankData(int result) {
    // Tested before the bests move: with the three in descending order, beating the third is what
    // changes the list.
    if (result > survivalthird) markProgress(kRareFile);
    // Lower places are filled first so that no value is lost. With 9, 7, 4 a result of 8 gives 9,
    // 8, 7; a result of 7 gives 9, 7, 7.
    if (result > survivalfirst) {
        survivalthird = survivalsecond;
        survivalsecond = survivalfirst;
        survivalfirst = result;
    } else if (result > survivalsecond) {
        survivalthird = survivalsecond;
        survivalsecond = result;
    } else if (result > survivalthird) {
        survivalthird = result;
    }
    saveData(kRareFile);
}

void dDataManager::saveData(const char* file) {
    const saved::File* f = saved::findFile(file);
    if (!f) return;
    // The whole group is written, not just the changed item, so fields of the same file that were
    // set directly are saved as well.
    writeFileData(f->name, fileText(f->name).c_str());
}

std::string dDataManager::fileText(const char* file) {
    const saved::File* f = saved::findFile(file);
    return f ? jsondoc::styled(groupDocument(*this, *f)) : std::string();
}

void dDataManager::writeFileData(std::string file, const char* text) {
    // Null means there is nothing to write; an empty string would still replace the file.
    if (!text) return;
    std::string path = eng::FileUtils::instance().getWritablePath() + file;
    if (!eng::FileUtils::writeFileAtomically(path, text)) {
        // The old file stays and the record keeps the new value; a full or read-only disk must
        // not go unnoticed.
        eng::logWarning("main", "saving %s failed; the previous file is kept", file.c_str());
        eng::Trace::instance().event("savefailed", {{"file", eng::Trace::str(file)}});
        return;
    }
    eng::Trace::instance().event("save", {{"file", eng::Trace::str(file)}});
}

int dDataManager::loadTotalScore() {
    // Casting the first operand makes the whole sum long long, so six large scores cannot overflow
    // before the clamp.
    long long sum =
        static_cast<long long>(foodscore) + animalscore + nationscore + jobscore + sportscore + fashionscore;
    return clampToInt(sum);
}
