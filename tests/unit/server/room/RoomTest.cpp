// The room's rules, seen through the frames it sends each seat.
#include <gtest/gtest.h>

#include "room/Room.h"
#include "room/RoomLimits.h"
#include "support/server/ManualScheduler.h"
#include "support/server/RoomRecorder.h"

namespace drelvan::room {
namespace {

using proto::HostCode;
using testing::ManualScheduler;
using testing::ResultLog;
using testing::RoomRecorder;

// The tests here drive a Room the way two clients would and judge it by what comes out. Numbered
// frames go in through relay(), the scripted draws take the place of chance, and the manual clock
// moves time only when a test advances it. What each seat is sent is read back from the recorder,
// and how a round ended is read from the result log. Most tests first need an agreement, which
// takes a word offer and a category offer from both seats, before keys mean anything.
std::string msg(std::initializer_list<int> bytes) {
    std::string out;
    for (const int b : bytes) {
        out += static_cast<char>(b);
    }
    return out;
}

class RoomTest : public ::testing::Test {
protected:
    // The recorder is attached to the streams before start(), because the first test expects the
    // cards and the "b" without sending anything itself. The two callbacks capture the fixture, so
    // a test can still change draws after the room is built, and closed counts the calls to the
    // last one.
    RoomTest() {
        results.add(log);
        room = std::make_shared<Room>(
            "r1", std::array<SeatProfile, 2>{profile("Ann", "KR", 3, 4), profile("Bo", "JP", 5, 6)},
            RoomContext{streams, scheduler, words, results,
                        [this](unsigned bound) { return nextDraw(bound); },
                        [this](const std::string&) { ++closed; }});
        recorder = std::make_unique<RoomRecorder>(streams, "r1");
        room->start();
    }

    // The name fills both the player and the card, and the token is derived from it ("Ann" gives
    // "token-Ann"), so a result can be traced back to its seat. Only nation is moved, since name
    // is still read afterwards.
    static SeatProfile profile(std::string name, std::string nation, int wins, int losses) {
        SeatProfile p;
        p.player = name;
        p.card = proto::Opponent{wins, losses, std::move(nation), name};
        p.servicesToken = "token-" + name;
        return p;
    }

    // Takes scripted values from the front, one for each draw, and falls back to 0 once the script
    // is used up. The remainder keeps the answer below bound, so a script value of 2 stays 2 for a
    // bound of 3 but becomes 0 for a bound of 2. The bound must not be zero.
    unsigned nextDraw(unsigned bound) {
        const unsigned value = draws.empty() ? 0 : draws.front();
        if (!draws.empty()) {
            draws.erase(draws.begin());
        }
        return value % bound;
    }

    // The first frame of a seat has number 1. The counter goes up even when the room refuses the
    // frame, so a test that goes on after a refusal may have to set sent[seat] again from
    // room->got().
    Room::Verdict send(int seat, HostCode code, int a = 0, int b = 0) {
        return room->relay(seat, proto::ClientRelay{++sent[seat], code, a, b});
    }

    // Both offer; seat 0's word "cat" (food c 0), seat 1's "dog" (animal d 1). Draws: first mover, then
    // offer.
    void agree(unsigned firstMover = 0, unsigned offer = 0) {
        // The script is set before the frames go out, because the last of the four offers sets off
        // the draws. Each value is a seat number: firstMover 1 lets seat 1 begin, and offer 1
        // takes seat 1's "dog". Draws left over from earlier are discarded.
        draws = {firstMover, offer};
        send(0, HostCode::WordOffer, 'c', 0);
        send(0, HostCode::CategoryOffer, 20);
        send(1, HostCode::WordOffer, 'd', 1);
        send(1, HostCode::CategoryOffer, 21);
    }

    // Seat 0 moves first on "cat".
    void playCat() { agree(0, 0); }

    // Members are destroyed in reverse order, so the fixture lets go of the recorder and the room
    // before the scheduler, streams, words and results that were handed to them.
    ManualScheduler scheduler;
    bus::LocalRoomStreams streams;
    // Each list is keyed by category and first letter, and its text is a count followed by words
    // that each end in a comma. Indexes start at 0, so "cat" is c 0, "cow" is c 1 and "dog" is d
    // 1.
    WordBank words =
        WordBank::fromTexts({{{20, 'c'}, "2,cat,cow,"}, {{21, 'd'}, "2,deer,dog,"}, {{22, 'z'}, "1,zebu,"}});
    VersusResults results;
    std::shared_ptr<ResultLog> log = std::make_shared<ResultLog>();
    std::vector<unsigned> draws;
    std::uint32_t sent[2] = {0, 0};
    int closed = 0;
    std::shared_ptr<Room> room;
    std::unique_ptr<RoomRecorder> recorder;
};

TEST_F(RoomTest, BothSeatsGetTheOtherCardThenB) {
    // This has to be an ASSERT, since indexing an empty list on the next lines would be undefined
    // behaviour.
    ASSERT_EQ(recorder->cards(0).size(), 1u);
    EXPECT_EQ(recorder->cards(0)[0].name, "Bo");
    EXPECT_EQ(recorder->cards(0)[0].nation, "JP");
    EXPECT_EQ(recorder->cards(0)[0].wins, 5);
    EXPECT_EQ(recorder->cards(1)[0].name, "Ann");
    EXPECT_EQ(recorder->messages(0), std::vector<std::string>{"b"});
    EXPECT_EQ(recorder->messages(1), std::vector<std::string>{"b"});
}

// The 'f' frame carries category, turn flag, letter and index. The flag is relative to the
// receiver: 0 tells a seat that it moves first, 1 that the other does, so the two seats get frames
// that differ in that one byte.
TEST_F(RoomTest, TheAgreementComesAfterBothOffersAsFThenGWithOneFirstMover) {
    draws = {1, 1};
    send(0, HostCode::WordOffer, 'c', 0);
    send(0, HostCode::CategoryOffer, 20);
    send(1, HostCode::WordOffer, 'd', 1);
    EXPECT_EQ(recorder->messages(0).size(), 1u) << "nothing before both games offered";
    send(1, HostCode::CategoryOffer, 21);
    // Seat 1 moves first (turn flag 0); the second offer (animal, d, 1) is the word.
    EXPECT_EQ(recorder->messages(0), (std::vector<std::string>{"b", msg({'f', 21, 1, 'd', 1}), "g"}));
    EXPECT_EQ(recorder->messages(1), (std::vector<std::string>{"b", msg({'f', 21, 0, 'd', 1}), "g"}));
}

TEST_F(RoomTest, AnOfferThatCannotTravelOrIsNotInTheListsIsPassedOver) {
    struct Case {
        const char* name;
        int letter;
        int index;
    };
    // Seat 0's offer is bad; seat 1 offers dog. Even a draw that prefers seat 0 takes dog.
    for (const Case& bad : {Case{"index beyond one byte", 'c', 200}, Case{"index beyond the list", 'c', 2},
                            Case{"no such list", 'q', 0}}) {
        SCOPED_TRACE(bad.name);
        // Each case needs an agreement from the very beginning, so it builds a room of its own.
        // The clock, streams and values come before the room so that they outlive it.
        ManualScheduler clock;
        bus::LocalRoomStreams roomStreams;
        // Both draws favour seat 0. The first still counts, which is why seat 0 gets turn flag 0
        // below, while the second cannot make an unplayable offer the word.
        std::vector<unsigned> values = {0, 0};
        Room other("r2", {profile("A", "", 0, 0), profile("B", "", 0, 0)},
                   RoomContext{roomStreams, clock, words, results,
                               [&](unsigned bound) {
                                   const unsigned v = values.empty() ? 0 : values.front();
                                   if (!values.empty()) values.erase(values.begin());
                                   return v % bound;
                               },
                               [](const std::string&) {}});
        RoomRecorder seen(roomStreams, "r2");
        other.start();
        other.relay(0, {1, HostCode::WordOffer, bad.letter, bad.index});
        other.relay(0, {2, HostCode::CategoryOffer, 20});
        other.relay(1, {1, HostCode::WordOffer, 'd', 1});
        other.relay(1, {2, HostCode::CategoryOffer, 21});
        // The three frames are "b", the agreement and "g", so index 1 below is the agreement.
        ASSERT_EQ(seen.messages(0).size(), 3u);
        EXPECT_EQ(seen.messages(0)[1], msg({'f', 21, 0, 'd', 1}));
    }
}

TEST_F(RoomTest, WhenNeitherOfferIsPlayableAWordOfTheListsIsDrawn) {
    // Two more draws are used than in a normal agreement, because the word itself has to be drawn.
    // Index 1 in the 'c' list is "cow", a word that neither seat offered.
    draws = {0, 0, 2 /* letter 'c' */, 1 /* index */};
    send(0, HostCode::WordOffer, 'c', 300);
    send(0, HostCode::CategoryOffer, 20);
    send(1, HostCode::WordOffer, 'q', 5);
    send(1, HostCode::CategoryOffer, 20);
    ASSERT_EQ(recorder->messages(0).size(), 3u);
    EXPECT_EQ(recorder->messages(0)[1], msg({'f', 20, 0, 'c', 1}));
    EXPECT_EQ(recorder->messages(1)[1], msg({'f', 20, 1, 'c', 1}));
}

// Keys travel as letter numbers from a = 0, so c is 2, t is 19 and z is 25. A hit keeps the turn
// and a miss passes it on: seat 0 finds c and misses with z, then seat 1 finds a and t and may
// declare "cat" solved. An 'h' goes only to the seat that did not press the key, and the "k" goes
// to the loser.
TEST_F(RoomTest, KeysReachTheOtherInOrderOnceAndASolvedWordEndsTheRoundWithK) {
    playCat();
    EXPECT_TRUE(send(0, HostCode::Key, 'c' - 'a', 1).accepted);
    EXPECT_TRUE(send(0, HostCode::Key, 'z' - 'a', 0).accepted);  // a miss: seat 1 moves
    EXPECT_TRUE(send(1, HostCode::Key, 'a' - 'a', 1).accepted);
    EXPECT_TRUE(send(1, HostCode::Key, 't' - 'a', 1).accepted);
    EXPECT_TRUE(send(1, HostCode::WordSolved).accepted);
    const auto toSeat0 = recorder->messages(0);
    const auto toSeat1 = recorder->messages(1);
    EXPECT_EQ(toSeat1, (std::vector<std::string>{"b", msg({'f', 20, 1, 'c', 0}), "g", msg({'h', 2, 1}),
                                                 msg({'h', 25, 0})}));
    EXPECT_EQ(toSeat0, (std::vector<std::string>{"b", msg({'f', 20, 0, 'c', 0}), "g", msg({'h', 0, 1}),
                                                 msg({'h', 19, 1}), "k"}));
    ASSERT_EQ(log->results().size(), 1u);
    EXPECT_EQ(log->results()[0].winner.name, "Bo");
    EXPECT_EQ(log->results()[0].winner.servicesToken, "token-Bo");
    EXPECT_EQ(log->results()[0].loser.name, "Ann");
    EXPECT_EQ(log->results()[0].end, VersusEnd::WordSolved);
}

TEST_F(RoomTest, KeysAgainstTheRoundAreRefused) {
    struct Case {
        const char* name;
        int seat;
        int key;
        int hit;
        const char* reason;
    };
    // Every row breaks one rule and keeps the others. The letter a is in "cat", so the first row
    // is wrong only in its turn. A hit claimed for z and a miss claimed for c are both
    // contradicted by the word, and both give "false hit". Keys run from 0 to 25 and the flag is 0
    // or 1, so 26 and 2 are the first values outside.
    const Case cases[] = {
        {"out of turn", 1, 'a' - 'a', 1, "out of turn"},    {"a false hit", 0, 'z' - 'a', 1, "false hit"},
        {"a false miss", 0, 'c' - 'a', 0, "false hit"},     {"key out of range", 0, 26, 0, "out of range"},
        {"hit flag out of range", 0, 2, 2, "out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoomTest::TearDown();
        ManualScheduler clock;
        bus::LocalRoomStreams roomStreams;
        Room fresh("r3", {profile("A", "", 0, 0), profile("B", "", 0, 0)},
                   RoomContext{roomStreams, clock, words, results, [](unsigned) { return 0u; },
                               [](const std::string&) {}});
        fresh.start();
        fresh.relay(0, {1, HostCode::WordOffer, 'c', 0});
        fresh.relay(0, {2, HostCode::CategoryOffer, 20});
        fresh.relay(1, {1, HostCode::WordOffer, 'd', 1});
        fresh.relay(1, {2, HostCode::CategoryOffer, 21});
        // Each seat has already used numbers 1 and 2 for its offers, so 3 is the number due and
        // the refusal can only come from the key itself.
        const Room::Verdict verdict = fresh.relay(c.seat, {3, HostCode::Key, c.key, c.hit});
        EXPECT_FALSE(verdict.accepted);
        EXPECT_NE(verdict.reason.find(c.reason), std::string::npos) << verdict.reason;
    }
}

TEST_F(RoomTest, AUsedKeyAKeyBeforeTheRoundAndAnUnsolvedWordAreRefused) {
    EXPECT_FALSE(send(0, HostCode::Key, 0, 0).accepted);
    playCat();
    EXPECT_TRUE(send(0, HostCode::Key, 'c' - 'a', 1).accepted);
    // The hit left seat 0 on the move, so this refusal is about the used key and not about the
    // turn. The solved claim after it fails because a and t have not been found yet.
    EXPECT_FALSE(send(0, HostCode::Key, 'c' - 'a', 1).accepted);
    EXPECT_FALSE(send(0, HostCode::WordSolved).accepted);
}

// Each seat has its own count and the next number must be exactly one higher. After 1 is taken,
// another 1 is a replay and 5 skips 2 to 4, while seat 1 has to begin at 1. The frames bypass
// send(), which would number them correctly, and the refused ones leave got(0) at 1.
TEST_F(RoomTest, ForgedOrReplayedSequenceNumbersAreRefused) {
    EXPECT_TRUE(room->relay(0, {1, HostCode::Record, 1, 1}).accepted);
    EXPECT_FALSE(room->relay(0, {1, HostCode::Record, 1, 1}).accepted) << "a replay";
    EXPECT_FALSE(room->relay(0, {5, HostCode::Record, 1, 1}).accepted) << "a gap";
    EXPECT_FALSE(room->relay(1, {0, HostCode::Record, 1, 1}).accepted) << "zero";
    EXPECT_EQ(room->got(0), 1u);
}

TEST_F(RoomTest, BothHeartsGoneIsADraw) {
    words = WordBank::fromTexts({{{20, 'c'}, "1,cat,"}, {{21, 'd'}, "1,dog,"}});
    playCat();
    // Nine misses each, taking turns: letters outside "cat".
    const std::string misses = "bdefghijklmnopqrsuvwxyz";
    // A miss passes the turn, so i % 2 follows the mover and 18 keys make nine misses for each
    // seat. Seat 0's ninth comes at i = 16 and must not decide the round yet, because seat 1 still
    // has its own ninth to play. No letter repeats, as a used key would be refused.
    for (int i = 0; i < 18; ++i) {
        ASSERT_TRUE(send(i % 2, HostCode::Key, misses[static_cast<std::size_t>(i)] - 'a', 0).accepted) << i;
    }
    ASSERT_EQ(log->results().size(), 1u);
    EXPECT_TRUE(log->results()[0].draw());
}

TEST_F(RoomTest, ALeaveReachesTheOtherAsJAtOnceAndLosesARunningRound) {
    playCat();
    send(1, HostCode::Leave, 0);
    EXPECT_EQ(recorder->messages(0).back(), "j");
    EXPECT_NE(recorder->messages(1).back(), "j");
    EXPECT_TRUE(room->ended());
    ASSERT_EQ(log->results().size(), 1u);
    EXPECT_EQ(log->results()[0].winner.name, "Ann");
    EXPECT_EQ(log->results()[0].end, VersusEnd::Left);
    // Frames already on their way are dropped, not refused.
    EXPECT_TRUE(send(0, HostCode::Key, 0, 1).accepted);
    // The room outlasts its end by kSeatHold before it reports itself closed. The count of 1 also
    // shows that the callback did not run twice.
    scheduler.advance(kSeatHold);
    EXPECT_EQ(closed, 1);
}

// Without an agreement there is no round to lose, so the other seat still gets its "j" but no
// result is logged.
TEST_F(RoomTest, ALeaveBeforeTheRoundCountsNothing) {
    room->leave(0);
    EXPECT_EQ(recorder->messages(1).back(), "j");
    EXPECT_TRUE(log->results().empty());
}

TEST_F(RoomTest, RematchFromBothGivesBAgainAndANewAgreement) {
    playCat();
    // Hits keep the turn, so seat 0 can spell out the whole word and solve it alone.
    send(0, HostCode::Key, 'c' - 'a', 1);
    send(0, HostCode::Key, 'a' - 'a', 1);
    send(0, HostCode::Key, 't' - 'a', 1);
    send(0, HostCode::WordSolved);
    draws = {1, 1};
    send(1, HostCode::WordOffer, 'd', 0);
    send(1, HostCode::CategoryOffer, 21);
    send(1, HostCode::Rematch);
    // Seat 0 solved the word itself and seat 1 pressed no key, so the "g" of the first agreement
    // is still the last frame it was sent.
    EXPECT_EQ(recorder->messages(0).back(), "g") << "one rematch is not enough";
    send(0, HostCode::WordOffer, 'c', 1);
    send(0, HostCode::CategoryOffer, 20);
    send(0, HostCode::Rematch);
    const auto seat0 = recorder->messages(0);
    ASSERT_GE(seat0.size(), 3u);
    // The offer draw of 1 means seat 1 and not the second offer to arrive: seat 1 offered first
    // this time, and its d 0, "deer", is still the word.
    EXPECT_EQ((std::vector<std::string>(seat0.end() - 3, seat0.end())),
              (std::vector<std::string>{"b", msg({'f', 21, 1, 'd', 0}), "g"}));
}

// The first card came from start(), so the record shows up as the second. It replaces the wins and
// losses but keeps the name from the profile, and a negative count is refused.
TEST_F(RoomTest, EachRecordReachesTheOtherAsItsCard) {
    send(0, HostCode::Record, 10, 2);
    ASSERT_EQ(recorder->cards(1).size(), 2u);
    EXPECT_EQ(recorder->cards(1)[1].wins, 10);
    EXPECT_EQ(recorder->cards(1)[1].losses, 2);
    EXPECT_EQ(recorder->cards(1)[1].name, "Ann");
    EXPECT_FALSE(send(0, HostCode::Record, -1, 2).accepted);
}

TEST_F(RoomTest, ALostSeatIsReportedAsLeftAfterTheGraceUnlessItComesBack) {
    playCat();
    // Passing the present moment gives the seat the full grace. Coming back one millisecond before
    // it runs out must cancel the report, which the long advance afterwards confirms.
    room->lost(0, scheduler.now());
    scheduler.advance(kLostGrace - std::chrono::milliseconds(1));
    room->back(0);
    scheduler.advance(kLostGrace * 2);
    EXPECT_FALSE(room->ended());

    // Silent for 8 s before the loss was noticed: 'j' comes 1 s later, 9 s after the last frame.
    const auto lastHeard = scheduler.now();
    scheduler.advance(std::chrono::seconds(8));
    room->lost(0, lastHeard);
    scheduler.advance(std::chrono::milliseconds(999));
    EXPECT_FALSE(room->ended());
    scheduler.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(room->ended());
    EXPECT_EQ(recorder->messages(1).back(), "j");
    // Unlike a seat that sends Leave itself, a lost seat is sent the "j" as well.
    EXPECT_EQ(recorder->messages(0).back(), "j") << "what the late seat finds if it comes back";
    ASSERT_EQ(log->results().size(), 1u);
    EXPECT_EQ(log->results()[0].winner.name, "Bo");
}

TEST_F(RoomTest, ATurnNobodyPlaysTimesOutForTheMover) {
    playCat();
    // The mover has kTurnTime plus kTurnSlack. Checking one millisecond before the limit and again
    // on it pins down the exact moment.
    scheduler.advance(kTurnTime + kTurnSlack - std::chrono::milliseconds(1));
    EXPECT_TRUE(log->results().empty());
    scheduler.advance(std::chrono::milliseconds(1));
    ASSERT_EQ(log->results().size(), 1u);
    EXPECT_EQ(log->results()[0].loser.name, "Ann");
    EXPECT_EQ(log->results()[0].end, VersusEnd::TimedOut);
}

TEST_F(RoomTest, EveryMoveRestartsTheTurnClock) {
    playCat();
    scheduler.advance(std::chrono::seconds(20));
    send(0, HostCode::Key, 'c' - 'a', 1);
    scheduler.advance(std::chrono::seconds(20));
    // The earlier hit left seat 0 on the move, and this miss hands the turn to seat 1 with a full
    // clock. The 40 seconds already spent do not count against it.
    send(0, HostCode::Key, 'z' - 'a', 0);
    scheduler.advance(kTurnTime + kTurnSlack - std::chrono::milliseconds(1));
    EXPECT_TRUE(log->results().empty());
    scheduler.advance(std::chrono::milliseconds(1));
    ASSERT_EQ(log->results().size(), 1u);
    EXPECT_EQ(log->results()[0].loser.name, "Bo") << "seat 1 was to move after the miss";
}

TEST_F(RoomTest, ARematchDuringTheRoundCountsOnlyOnceTheTurnClockCanHaveRunOut) {
    playCat();
    // The first claim comes one second before kTurnTime - kTurnSlack has passed in the turn and is
    // refused. The second comes five seconds after that point, and the single result then goes
    // against Ann, who was to move.
    scheduler.advance(kTurnTime - kTurnSlack - std::chrono::seconds(1));
    EXPECT_FALSE(send(1, HostCode::Rematch).accepted);
    // Brings the counter back to the last number the room has taken, so that the next frame has
    // the number it expects.
    sent[1] = room->got(1);
    scheduler.advance(std::chrono::seconds(6));
    EXPECT_TRUE(send(1, HostCode::Rematch).accepted);
    ASSERT_EQ(log->results().size(), 1u);
    EXPECT_EQ(log->results()[0].loser.name, "Ann");
}

}  // namespace
}  // namespace drelvan::room
