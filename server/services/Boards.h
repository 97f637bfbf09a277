// Boards.h: the game's leaderboards and the largest score a real game can send to each.
#pragma once

#include <cstdint>
#include <vector>

namespace services {

/**
 * What one board holds and what a submission to it may be. A classic word gives at most 9 stars
 * (the hearts left), so a star total rises by at most 9 per word, and no word is played in less
 * than a second (a correct key, the result, the fade to the next word); a survival run rises by one
 * per word and waits 1 s between words. Versus wins are counted by the server from the rounds it
 * relays and are never submitted.
 */
struct Board {
    int id;
    const char* key;             // stable, for pages and logs
    const char* name;            // shown on the web page
    bool submitted;              // false: kept by the server itself
    std::int64_t cap;            // largest value at all
    std::int64_t risePerSecond;  // largest rise over the stored best, per second since it was stored
};

constexpr int kBoardFood = 20;
constexpr int kBoardFashion = 25;
constexpr int kBoardClassicSum = 26;
constexpr int kBoardSurvival = 27;
constexpr int kBoardVersusWins = 28;
// A million words of one category, at 9 stars each: more than a lifetime of play.
constexpr std::int64_t kMaxStarsPerCategory = 9'000'000;
constexpr std::int64_t kMaxStarsPerWord = 9;
constexpr std::int64_t kMaxSurvivalRun = 1'000'000;

const std::vector<Board>& boards();
/** Null for a board the game does not have. */
const Board* findBoard(int id);

}  // namespace services
