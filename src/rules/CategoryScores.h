// CategoryScores.h: the saved score of each classic category.
#pragma once

#include "data/dDataManager.h"

// The saved score field of a category 100..105; null for any other value.
int dDataManager::*categoryScoreField(int category);
