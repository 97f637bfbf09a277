// Round.h: one versus round as both games play it: the agreed word, whose turn it is, both
// players' hearts and the keys used. A hit keeps the turn; a miss costs the mover a heart (never
// below 0) and passes the turn; the round is solved when every letter is open and drawn when both
// players have no hearts left.
#pragma once

#include <array>
#include <string>

namespace drelvan::room {

inline constexpr int kHearts = 9;
inline constexpr int kKeys = 26;

class Round {
public:
    Round(std::string word, int firstMover);

    enum class Key { Applied, NotYourTurn, KeyUsed, WrongHit, Over };
    // A key of the seat's player with the hit flag its game computed.
    Key press(int seat, int key, bool hit);

    int mover() const { return mover_; }
    int hearts(int seat) const { return hearts_[static_cast<std::size_t>(seat)]; }
    bool used(int key) const { return used_[static_cast<std::size_t>(key)]; }
    bool contains(int key) const;
    bool solved() const { return open_ == word_.size(); }
    int solver() const { return solver_; }
    bool drawn() const { return hearts_[0] == 0 && hearts_[1] == 0; }
    bool over() const { return solved() || drawn(); }
    const std::string& word() const { return word_; }
    int moves() const { return moves_; }

private:
    std::string word_;
    int mover_;
    std::array<int, 2> hearts_{kHearts, kHearts};
    std::array<bool, kKeys> used_{};
    std::size_t open_ = 0;
    int solver_ = -1;
    int moves_ = 0;
};

}  // namespace drelvan::room
