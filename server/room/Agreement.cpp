/*
 * Chooses the next round from two complete offers without keeping any state: a playable offered
 * word if there is one, otherwise a drawn one. All chance comes from the caller's draw, so the
 * same draws give the same round.
 */
#include "room/Agreement.h"

#include <vector>

namespace drelvan::room {

namespace {

// Random letters tried per category before giving up on it.
constexpr int kDrawAttempts = 100;

}  // namespace

std::optional<Agreement> agree(const Offer& first, const Offer& second, const WordBank& words,
                               const RandomDraw& draw) {
    const Offer* offers[2] = {&first, &second};
    std::vector<const Offer*> playable;
    for (const Offer* offer : offers) {
        if (words.playable(*offer->category, *offer->letter, *offer->index)) {
            playable.push_back(offer);
        }
    }
    Agreement agreement;
    agreement.firstMover = static_cast<int>(draw(2));
    if (!playable.empty()) {
        // With one playable offer this is draw(1), which can only be 0.
        const Offer& chosen = *playable[draw(static_cast<unsigned>(playable.size()))];
        agreement.category = *chosen.category;
        agreement.letter = *chosen.letter;
        agreement.index = *chosen.index;
        return agreement;
    }
    const Offer& base = *offers[draw(2)];
    // The drawn category comes first, the other is the fallback. With offers 20 and 23 and the
    // second drawn, the order is 23, 20, 23.
    for (int category : {*base.category, *offers[0]->category, *offers[1]->category}) {
        for (int attempt = 0; attempt < kDrawAttempts; ++attempt) {
            const char letter = static_cast<char>('a' + draw(26));
            const int count = words.agreeableCount(category, letter);
            // A letter without words uses up an attempt, and skipping it keeps draw from being
            // called with 0.
            if (count == 0) {
                continue;
            }
            const int index = static_cast<int>(draw(static_cast<unsigned>(count)));
            if (words.playable(category, letter, index)) {
                agreement.category = category;
                agreement.letter = letter;
                agreement.index = index;
                return agreement;
            }
        }
    }
    return std::nullopt;
}

}  // namespace drelvan::room
