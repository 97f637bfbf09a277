// The bot in a real room on a manual clock: it offers, plays the agreed word at a person's pace with
// honest hit flags, and asks for a rematch after a result.
#include <gtest/gtest.h>

#include "room/Bot.h"
#include "support/server/ManualScheduler.h"
#include "support/server/RoomRecorder.h"

namespace drelvan::room {
namespace {

using proto::HostCode;
using testing::ManualScheduler;
using testing::RoomRecorder;

TEST(Bot, PlaysTheAgreedWordFairlyAtAPersonsPaceAndAsksForARematch) {
    ManualScheduler scheduler;
    bus::LocalRoomStreams streams;
    const WordBank words = WordBank::fromTexts({{{20, 'c'}, "1,cabbage,"}, {{21, 'd'}, "1,dog,"}});
    VersusResults results;
    unsigned counter = 0;
    const RandomDraw draw = [&counter](unsigned bound) { return (counter++ * 7919u) % bound; };
    SeatProfile person;
    person.card = proto::Opponent{1, 1, "KR", "Ann"};
    // The first draws of the room pick who moves first: the person (0), so the bot answers.
    auto room = std::make_shared<Room>("r", std::array<SeatProfile, 2>{person, botProfile(draw)},
                                       RoomContext{streams, scheduler, words, results,
                                                   [](unsigned) { return 0u; }, [](const std::string&) {}});
    RoomRecorder recorder(streams, "r");
    BotPace pace;
    auto bot = std::make_shared<Bot>(botProfile(draw), draw, scheduler, words, pace);
    room->start();
    bot->sit(room, 1, streams);
    scheduler.runDue();
    EXPECT_FALSE(recorder.cards(0).empty());
    EXPECT_FALSE(recorder.cards(0).back().name.empty());

    std::uint32_t seq = 0;
    room->relay(0, {++seq, HostCode::WordOffer, 'c', 0});
    room->relay(0, {++seq, HostCode::CategoryOffer, 20});
    scheduler.runDue();
    const std::string word = "cabbage";
    ASSERT_EQ(recorder.messages(0).size(), 3u) << "the bot offered at once, so 'f' and 'g' follow";

    // The person only misses, with unused letters outside the word; the bot moves after each.
    std::string used;
    const auto miss = [&] {
        for (char c = 'z'; c >= 'a'; --c) {
            if (word.find(c) == std::string::npos && used.find(c) == std::string::npos) {
                used += c;
                EXPECT_TRUE(room->relay(0, {++seq, HostCode::Key, c - 'a', 0}).accepted);
                return;
            }
        }
    };
    miss();
    int personHearts = 8;
    int botHearts = 9;
    std::size_t seen = recorder.messages(0).size();
    core::Clock::time_point lastKey = scheduler.now();
    bool solved = false;
    while (!solved && !(personHearts == 0 && botHearts == 0)) {
        scheduler.advance(std::chrono::milliseconds(50));
        ASSERT_LT(scheduler.now().time_since_epoch(), std::chrono::minutes(10)) << "the bot stopped playing";
        const auto messages = recorder.messages(0);
        for (; seen < messages.size() && !solved; ++seen) {
            const std::string& m = messages[seen];
            if (m == "k") {
                solved = true;
                break;
            }
            ASSERT_EQ(m[0], 'h');
            EXPECT_GE(scheduler.now() - lastKey, pace.thinkShortest) << "no key faster than a person";
            lastKey = scheduler.now();
            const char letter = static_cast<char>('a' + m[1]);
            used += letter;
            EXPECT_EQ(m[2] != 0, word.find(letter) != std::string::npos)
                << "an honest hit flag for " << letter;
            if (m[2] == 0) {
                botHearts = std::max(0, botHearts - 1);
                if (personHearts > 0 || botHearts > 0) {
                    miss();
                    personHearts = std::max(0, personHearts - 1);
                }
            }
        }
    }

    // After the result the bot reports its record and, 3 s later, asks for a rematch: with the
    // person's request the room starts a new round.
    room->relay(0, {++seq, HostCode::WordOffer, 'd', 0});
    room->relay(0, {++seq, HostCode::CategoryOffer, 21});
    room->relay(0, {++seq, HostCode::Rematch, 0});
    scheduler.advance(pace.rematchAfter + std::chrono::milliseconds(100));
    EXPECT_EQ(recorder.cards(0).size(), 3u)
        << "its card at the start, its record on sitting and after the result";
    const auto messages = recorder.messages(0);
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(messages[messages.size() - 3], "b");
    EXPECT_EQ(messages.back(), "g");
}

}  // namespace
}  // namespace drelvan::room
