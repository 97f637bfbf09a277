// Agreement.h: the round both games play, chosen from the two offers: one of the two categories,
// one of the two words, the first mover at random.
#pragma once

#include <functional>
#include <optional>

#include "room/WordBank.h"

namespace drelvan::room {

// What one game offered for the next round (host messages 60 and 61).
struct Offer {
    std::optional<int> category;  // 20..25
    std::optional<char> letter;   // 'a'..'z'
    std::optional<int> index;
    bool complete() const { return category && letter && index; }
};

struct Agreement {
    int category = kFirstCategory;
    char letter = 'a';
    int index = 0;
    int firstMover = 0;  // the seat whose player moves first (its turn flag is 0)
};

// A uniform draw in [0, bound).
using RandomDraw = std::function<unsigned(unsigned bound)>;

// Both offers must be complete. A game's word goes with its own category: the word's letter and
// index name a place in that category's list. An offer whose word cannot travel or is not in the
// lists is passed over; when neither can be played, a playable word of the chosen category is
// drawn instead (so both games still start the same round). Nothing when no list can be read.
std::optional<Agreement> agree(const Offer& first, const Offer& second, const WordBank& words,
                               const RandomDraw& draw);

}  // namespace drelvan::room
