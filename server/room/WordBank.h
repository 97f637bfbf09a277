// WordBank.h: the game's word lists, read the way the game reads them, so the room can check an
// offered word and the bot can know the agreed one and guess letters by their frequency.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace drelvan::room {

// Categories travel as the category code minus 80: 20 food ... 25 fashion.
inline constexpr int kFirstCategory = 20;
inline constexpr int kLastCategory = 25;
// Word indexes travel as one signed byte.
inline constexpr int kMaxAgreedIndex = 127;
inline constexpr int kMaxWordLength = 10;
// A list file longer than this is not a word list.
inline constexpr std::size_t kMaxListBytes = 1 << 20;

class WordBank {
public:
    WordBank() { uniform_.fill(1.0); }
    // Reads every list under assetsDir; a missing or unreadable list is left out (and logged).
    static WordBank load(const std::string& assetsDir);
    // From texts in the lists' format, for tests: key (category, letter).
    static WordBank fromTexts(const std::map<std::pair<int, char>, std::string>& lists);

    // The word at that index exactly as the game finds it (between the (k+1)-th and (k+2)-th
    // comma), or nothing when the list or the closing comma is missing.
    std::optional<std::string> word(int category, char letter, int index) const;
    // A word both games can play: present, 1 to 10 letters a to z, index 0 to 127.
    bool playable(int category, char letter, int index) const;
    // How many words of the list can be agreed (indexes 0 to this − 1 hold playable words or not).
    int agreeableCount(int category, char letter) const;
    // Letter weights of the category's words (all its lists), for the bot; all 1 when unknown.
    const std::array<double, 26>& letterWeights(int category) const;
    bool empty() const { return lists_.empty(); }

private:
    void add(int category, char letter, const std::string& text);

    std::map<std::pair<int, char>, std::vector<std::string>> lists_;
    std::map<int, std::array<double, 26>> weights_;
    std::array<double, 26> uniform_{};
};

// The asset folder of a category, "" outside 20..25.
const char* categoryFolder(int category);

}  // namespace drelvan::room
