// Boards.cpp: the board table.
#include "services/Boards.h"

namespace services {

const std::vector<Board>& boards() {
    // The sum's cap is 6 * 9,000,000 = 54,000,000, but its rise stays at 9 per second, like that
    // of a single category. The zeros of the versus row are not limits: submitScore turns that
    // board away before it looks at them.
    static const std::vector<Board> table = {
        {20, "food", "Food", true, kMaxStarsPerCategory, kMaxStarsPerWord},
        {21, "animals", "Animals", true, kMaxStarsPerCategory, kMaxStarsPerWord},
        {22, "countries", "Countries", true, kMaxStarsPerCategory, kMaxStarsPerWord},
        {23, "jobs", "Jobs", true, kMaxStarsPerCategory, kMaxStarsPerWord},
        {24, "sports", "Sports", true, kMaxStarsPerCategory, kMaxStarsPerWord},
        {25, "fashion", "Fashion", true, kMaxStarsPerCategory, kMaxStarsPerWord},
        {kBoardClassicSum, "classic", "All categories", true, 6 * kMaxStarsPerCategory, kMaxStarsPerWord},
        {kBoardSurvival, "survival", "Survival", true, kMaxSurvivalRun, 1},
        {kBoardVersusWins, "versus", "Versus wins", false, 0, 0},
    };
    return table;
}

// The pointer stays valid, as the table is static.
const Board* findBoard(int id) {
    for (const Board& board : boards()) {
        if (board.id == id) return &board;
    }
    return nullptr;
}

}  // namespace services
