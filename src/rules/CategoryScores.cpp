// CategoryScores.cpp: categories 100..105 in order, each with its saved score.
#include "rules/CategoryScores.h"

#include "rules/dGamehandler.h"

namespace {

// Maps a category number to its saved score field by position: 100 gives foodscore and 105
// fashionscore, so the rows must stay in category order. 99 and 106 give null.
int dDataManager::*const kScores[dGamehandler::kCategoryCount] = {
    &dDataManager::foodscore, &dDataManager::animalscore, &dDataManager::nationscore,
    &dDataManager::jobscore,  &dDataManager::sportscore,  &dDataManager::fashionscore,
};

}  // namespace

int dDataManager::*categoryScoreField(int category) {
    int index = category - CATEGORY_FOOD;
    if (index < 0 || index >= dGamehandler::kCategoryCount) return nullptr;
    return kScores[index];
}
