// WordLadders.cpp: the classic and survival ladders and the category folders.
#include "data/WordLadders.h"

#include <algorithm>

#include "rules/dGamehandler.h"

namespace ladders {
namespace {

// Looks up the draw settings for a classic difficulty or a survival run, and the word folder for a
// category. The lookups read constant tables, so the returned references and pointers stay valid
// for the whole run.
constexpr bool kFixed = true;
constexpr bool kLetter = false;

// Indexed by difficulty - 1.
constexpr Row kClassic[] = {
    {kFixed, 8, true},  {kFixed, 8, false},  {kFixed, 7, true},  {kFixed, 6, false}, {kLetter, 7, true},
    {kLetter, 6, true}, {kLetter, 5, false}, {kLetter, 4, true}, {kLetter, 2, true}, {kLetter, 0, false},
};

struct SurvivalRow {
    int fromSolved;
    Row row;
};
// Rows must stay in ascending order of fromSolved, because survivalRow keeps the last one that
// matches.
constexpr SurvivalRow kSurvival[] = {
    {0, {kFixed, 8, true}},    {4, {kFixed, 8, false}},   {6, {kFixed, 7, true}},   {8, {kFixed, 7, false}},
    {10, {kFixed, 8, true}},   {13, {kFixed, 7, true}},   {16, {kFixed, 7, false}}, {19, {kLetter, 8, true}},
    {22, {kLetter, 6, true}},  {25, {kLetter, 6, false}}, {28, {kLetter, 4, true}}, {31, {kLetter, 2, true}},
    {34, {kLetter, 0, false}},
};

constexpr const char* kFolders[dGamehandler::kCategoryCount] = {"Food/", "Animal/", "Contry/",
                                                                "Job/",  "Sports/", "Fashion/"};
constexpr const char* kFallbackFolder = "Animals/";

constexpr int kClassicRows = static_cast<int>(sizeof(kClassic) / sizeof(kClassic[0]));

}  // namespace

// Difficulty 0 is clamped to 1 and reads row 0; 12 is clamped to 10 and reads row 9.
const Row& classicRow(int difficulty) { return kClassic[std::clamp(difficulty, 1, kClassicRows) - 1]; }

const Row& survivalRow(int solved) {
    // Starting at the first row covers a negative count. With 9 solved, the rows from 0, 4, 6 and
    // 8 match and the one from 8 stays.
    const Row* row = &kSurvival[0].row;
    for (const SurvivalRow& entry : kSurvival) {
        if (solved >= entry.fromSolved) row = &entry.row;
    }
    return *row;
}

const char* knownFolderOf(int category) {
    // Categories are consecutive from CATEGORY_FOOD, so 102 gives index 2.
    int index = category - CATEGORY_FOOD;
    if (index < 0 || index >= dGamehandler::kCategoryCount) return nullptr;
    return kFolders[index];
}

const char* folderOf(int category) {
    const char* folder = knownFolderOf(category);
    return folder ? folder : kFallbackFolder;
}

}  // namespace ladders
