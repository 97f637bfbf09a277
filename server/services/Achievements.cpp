// Achievements.cpp: the achievement table.
#include "services/Achievements.h"

#include "services/Boards.h"

namespace services {

// The static table is built on the first call and lives until the program ends, so the pointers
// findAchievement hands out stay valid.
const std::vector<Achievement>& achievementTable() {
    static const std::vector<Achievement> table = {
        {"first-stars", "First stars", "Solve a classic word", kBoardClassicSum, 1},
        {"hundred-stars", "Hundred stars", "100 stars in all categories", kBoardClassicSum, 100},
        {"thousand-stars", "Thousand stars", "1,000 stars in all categories", kBoardClassicSum, 1000},
        {"survivor", "Survivor", "5 words in a row in survival", kBoardSurvival, 5},
        {"long-survivor", "Long survivor", "20 words in a row in survival", kBoardSurvival, 20},
        {"first-win", "First win", "Win an online versus round", kBoardVersusWins, 1},
        {"ten-wins", "Ten wins", "Win 10 online versus rounds", kBoardVersusWins, 10},
    };
    return table;
}

const Achievement* findAchievement(const std::string& id) {
    for (const Achievement& achievement : achievementTable()) {
        // The std::string on the left makes this compare characters, not addresses.
        if (id == achievement.id) return &achievement;
    }
    return nullptr;
}

std::vector<std::string> reachedBy(int board, std::int64_t value) {
    std::vector<std::string> ids;
    for (const Achievement& achievement : achievementTable()) {
        // Lower steps are listed along with higher ones: 100 on the classic sum gives first-stars
        // and hundred-stars, 99 gives first-stars alone. The list can therefore hold ids the
        // player already has.
        if (achievement.board == board && value >= achievement.threshold) ids.push_back(achievement.id);
    }
    return ids;
}

}  // namespace services
