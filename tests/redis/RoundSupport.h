// RoundSupport.h: two test players brought to a round of the real server, and the round played
// to its end, checking what each side hears.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "room/WordBank.h"
#include "support/server/TestPlayer.h"

namespace drelvan::testing {

using proto::HostCode;

inline const room::WordBank& words() {
    static const room::WordBank bank = room::WordBank::load(DRELVAN_ASSETS);
    return bank;
}

struct Round {
    TestPlayer* mover = nullptr;
    TestPlayer* other = nullptr;
    std::string letters;  // the word's letters, each once, in the order they first appear
};

// Two matched players, each past the other's card and 'b', both offers made, 'f' and 'g' read.
inline Round toTheRound(TestPlayer& first, TestPlayer& second) {
    for (TestPlayer* player : {&first, &second}) {
        EXPECT_EQ(player->frame().kind, proto::ServerKind::Opponent);
        EXPECT_EQ(player->message(), "b");
    }
    for (TestPlayer* player : {&first, &second}) {
        player->relay(HostCode::WordOffer, 'c', 3);
        player->relay(HostCode::CategoryOffer, 20);
    }
    Round round;
    for (TestPlayer* player : {&first, &second}) {
        const std::string agreement = player->message();
        EXPECT_EQ(agreement.size(), 5u);
        if (agreement.size() == 5 && agreement[2] == 0) {
            round.mover = player;
        }
        EXPECT_EQ(player->message(), "g");
    }
    EXPECT_NE(round.mover, nullptr);
    round.other = round.mover == &first ? &second : &first;
    for (const char c : words().word(20, 'c', 3).value_or("")) {
        if (round.letters.find(c) == std::string::npos) {
            round.letters += c;
        }
    }
    EXPECT_GE(round.letters.size(), 2u);
    return round;
}

// The same after a quick match: the first waits, the second arrives.
inline Round playToTheRound(TestPlayer& first, TestPlayer& second) {
    first.send(R"({"t":"quick"})");
    EXPECT_NE(first.text().find("queued"), std::string::npos);
    second.send(R"({"t":"quick"})");
    const std::string room = first.matched();
    EXPECT_EQ(second.matched(), room);
    return toTheRound(first, second);
}

inline std::string hit(char letter) { return std::string({'h', static_cast<char>(letter - 'a'), 1}); }

// The mover types the word's letters from the given one on and says it solved it; the other
// hears each key and then its loss.
inline void finish(const Round& round, std::size_t from) {
    for (std::size_t k = from; k < round.letters.size(); ++k) {
        round.mover->relay(HostCode::Key, round.letters[k] - 'a', 1);
    }
    round.mover->relay(HostCode::WordSolved, 0);
    for (std::size_t k = from; k < round.letters.size(); ++k) {
        EXPECT_EQ(round.other->message(), hit(round.letters[k]));
    }
    EXPECT_EQ(round.other->message(), "k");
}

}  // namespace drelvan::testing
