// WordLadders.h: which list a draw reads and how much of the word is shown at the start, by
// classic difficulty and by survival progress; the folder of each category.
#pragma once

#include <string>

namespace ladders {

struct Row {
    bool fixedList;      // the folder's list "1"; otherwise a random letter list
    int revealTenths;    // share of the distinct letters shown at the start, in tenths
    bool frequentFirst;  // the most frequent letters are shown first
};

// Effective difficulty level - easing; below 1 reads as 1, above 10 as 10.
const Row& classicRow(int difficulty);
// Words already solved in the survival run.
const Row& survivalRow(int solved);

// Folder of a category 100..105 ("Food/", ...); "Animals/" for any other value.
const char* folderOf(int category);
// Folder of a category 100..105; null for any other value.
const char* knownFolderOf(int category);

// Survival alternates food and animal for the first words of a run.
constexpr int kSurvivalAlternatingUpTo = 9;

}  // namespace ladders
