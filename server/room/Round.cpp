/*
 * Applies key presses to one round and refuses, with the state left untouched, a press that comes
 * out of turn, repeats a key or contradicts the word.
 */
#include "room/Round.h"

namespace drelvan::room {

Round::Round(std::string word, int firstMover) : word_(std::move(word)), mover_(firstMover) {}

bool Round::contains(int key) const { return word_.find(static_cast<char>('a' + key)) != std::string::npos; }

Round::Key Round::press(int seat, int key, bool hit) {
    if (over()) {
        return Key::Over;
    }
    if (seat != mover_) {
        return Key::NotYourTurn;
    }
    if (used_[static_cast<std::size_t>(key)]) {
        return Key::KeyUsed;
    }
    if (hit != contains(key)) {
        return Key::WrongHit;
    }
    used_[static_cast<std::size_t>(key)] = true;
    ++moves_;
    if (hit) {
        for (const char c : word_) {
            if (c == 'a' + key) {
                // open_ counts positions, not distinct letters: in apple, p adds 2 of the 5 that
                // solved() needs.
                ++open_;
            }
        }
        if (solved()) {
            solver_ = seat;
        }
        return Key::Applied;
    }
    int& hearts = hearts_[static_cast<std::size_t>(seat)];
    // A player at 0 hearts still takes turns until the other one also reaches 0.
    hearts = hearts > 0 ? hearts - 1 : 0;
    mover_ = 1 - mover_;
    return Key::Applied;
}

}  // namespace drelvan::room
