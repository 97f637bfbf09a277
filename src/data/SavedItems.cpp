// SavedItems.cpp: the saved-item and saved-file tables.
#include "data/SavedItems.h"

#include <cstring>

namespace saved {
namespace {

using D = dDataManager;

// Maps each saved item to its JSON key, its field in the record and its default, and groups the
// items into files. The position in kItems is the _allData number, so the rows must stay in enum
// order. A file is a consecutive run of that array, which lets callers find a file by name and
// walk its items by number.
const Item kItems[kItemCount] = {
    {"personalinfo", &D::personalinfo, 0},
    {"writereview", &D::writereview, 0},
    {"face", &D::face, 0},
    {"sound", &D::sound, 1},
    {"food", &D::food, 0},
    {"animals", &D::animals, 0},
    {"nations", &D::nations, 0},
    {"jobs", &D::jobs, 0},
    {"sports", &D::sports, 0},
    {"fashion", &D::fashion, 0},
    {"multiwin", &D::multiwin, 0},
    {"multilose", &D::multilose, 0},
    {"survivalfirst", &D::survivalfirst, 0},
    {"survivalsecond", &D::survivalsecond, 0},
    {"survivalthird", &D::survivalthird, 0},
    {"foodscore", &D::foodscore, 0},
    {"animalscore", &D::animalscore, 0},
    {"nationscore", &D::nationscore, 0},
    {"jobscore", &D::jobscore, 0},
    {"sportscore", &D::sportscore, 0},
    {"fashionscore", &D::fashionscore, 0},
    {"hintcount", &D::hintcount, dDataManager::kHintCountMax},
    {"admobcount", &D::admobcount, 0},
    {"reviewcount", &D::reviewcount, 0},
    {"hintdaytime", &D::hintdaytime, 0},
    {"hintzerotime", &D::hintzerotime, 0},
};

// The runs join without gaps: 0 + 4 = 4, 4 + 6 = 10, 10 + 5 = 15, 15 + 9 = 24, 24 + 2 = 26, which
// is kItemCount.
constexpr File kFiles[kFileCount] = {
    {"bBaseData.json", DATA_PERSONALINFO, 4}, {"bClassicData.json", DATA_FOOD, 6},
    {"iRareData.json", DATA_MULTIWIN, 5},     {"iOftenData.json", DATA_FOODSCORE, 9},
    {"uintData.json", DATA_HINTDAYTIME, 2},
};

}  // namespace

// There is no range check, so number must be 0..25.
const Item& item(int number) { return kItems[number]; }

const File& file(int index) { return kFiles[index]; }

const File* findFile(const char* name) {
    if (!name) return nullptr;
    for (const File& f : kFiles) {
        if (std::strcmp(f.name, name) == 0) return &f;
    }
    return nullptr;
}

}  // namespace saved
