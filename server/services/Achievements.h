// Achievements.h: the achievements and the board value that unlocks each.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace services {

struct Achievement {
    const char* id;
    const char* name;
    const char* description;
    int board;
    std::int64_t threshold;  // unlocked once the board's value reaches it
};

const std::vector<Achievement>& achievementTable();
const Achievement* findAchievement(const std::string& id);
/** The ids a value of `board` reaches. */
std::vector<std::string> reachedBy(int board, std::int64_t value);

}  // namespace services
