// A room rebuilt from its journal: the same frames under the same numbers, the same state, and no
// result published twice.
#include <gtest/gtest.h>

#include "room/Room.h"
#include "room/RoomLimits.h"
#include "support/server/ManualScheduler.h"
#include "support/server/RoomRecorder.h"

namespace drelvan::room {
namespace {

using proto::HostCode;
using testing::laneFrames;
using testing::ManualScheduler;
using testing::ResultLog;

// The same draws, in order, for the room and for its rebuild (as a stored seed gives).
RandomDraw fixedDraws() {
    auto next = std::make_shared<unsigned>(0);
    return [next](unsigned bound) { return (*next)++ % bound; };
}

struct Side {
    ManualScheduler scheduler;
    bus::LocalRoomStreams streams;
    VersusResults results;
    std::shared_ptr<ResultLog> log = std::make_shared<ResultLog>();
    std::shared_ptr<Room> room;

    Side(const WordBank& words, bool journal) {
        results.add(log);
        SeatProfile ann;
        ann.card = proto::Opponent{3, 4, "KR", "Ann"};
        SeatProfile bo;
        bo.card = proto::Opponent{5, 6, "JP", "Bo"};
        RoomContext context{streams, scheduler, words, results, fixedDraws(), [](const std::string&) {}};
        context.journal = journal;
        room = std::make_shared<Room>("r1", std::array<SeatProfile, 2>{ann, bo}, std::move(context));
        room->start();
    }
};

class RoomJournalTest : public ::testing::Test {
protected:
    WordBank words = WordBank::fromTexts({{{20, 'c'}, "2,cat,cow,"}, {{21, 'd'}, "2,deer,dog,"}});
    Side original{words, true};
    std::uint32_t sent[2] = {0, 0};

    void send(int seat, HostCode code, int a = 0, int b = 0) {
        EXPECT_TRUE(original.room->relay(seat, proto::ClientRelay{++sent[seat], code, a, b}).accepted);
    }

    // Both offer "cat" (20 c 0); answers the mover, the seat whose 'f' has turn flag 0.
    int offerAndAgree() {
        for (int seat = 0; seat < 2; ++seat) {
            send(seat, HostCode::WordOffer, 'c', 0);
            send(seat, HostCode::CategoryOffer, 20);
        }
        const auto frames = laneFrames(original.streams, "r1", 0);
        const auto agreement = proto::parseServerFrame(frames[frames.size() - 2]);
        return agreement->payload[2] == 0 ? 0 : 1;
    }

    // A rebuild from what the original's journal holds, on streams that already hold its frames.
    std::shared_ptr<Room> rebuild(Side& side) {
        for (int seat = 0; seat < 2; ++seat) {
            const auto frames = laneFrames(original.streams, "r1", seat);
            for (std::size_t k = 0; k < frames.size(); ++k) {
                side.streams.append("r1", seat, static_cast<std::uint32_t>(k + 1), frames[k]);
            }
        }
        side.room->replay(laneFrames(original.streams, "r1", bus::kJournalLane));
        return side.room;
    }
};

TEST_F(RoomJournalTest, ARebuiltRoomSendsTheSameFramesAndGoesOnFromTheSameState) {
    // A round with a hit, a miss and a turn clock that ran out, a rematch, and a second round begun.
    int mover = offerAndAgree();
    send(mover, HostCode::Key, 'c' - 'a', 1);
    send(mover, HostCode::Key, 'z' - 'a', 0);
    original.scheduler.advance(kTurnTime + kTurnSlack);
    send(0, HostCode::Rematch);
    send(1, HostCode::Rematch);
    mover = offerAndAgree();
    send(mover, HostCode::Key, 'a' - 'a', 1);
    ASSERT_EQ(original.log->results().size(), 1u);

    Side rebuilt(words, true);
    rebuild(rebuilt);
    for (int seat = 0; seat < 2; ++seat) {
        SCOPED_TRACE(seat);
        EXPECT_EQ(laneFrames(rebuilt.streams, "r1", seat), laneFrames(original.streams, "r1", seat))
            << "every frame sent again is the one already numbered";
        EXPECT_EQ(rebuilt.room->got(seat), original.room->got(seat));
        EXPECT_EQ(rebuilt.room->sent(seat), original.room->sent(seat));
    }
    EXPECT_TRUE(rebuilt.log->results().empty()) << "the round's result was published when it happened";
    EXPECT_TRUE(laneFrames(rebuilt.streams, "r1", bus::kJournalLane).empty()) << "a replay writes no journal";

    // Both go on alike: a key used before is refused, the next one taken, with the same frames.
    for (Side* side : {&original, &rebuilt}) {
        const auto used =
            side->room->relay(mover, proto::ClientRelay{sent[mover] + 1, HostCode::Key, 'a' - 'a', 1});
        EXPECT_FALSE(used.accepted);
        const auto next =
            side->room->relay(mover, proto::ClientRelay{sent[mover] + 2, HostCode::Key, 't' - 'a', 1});
        EXPECT_TRUE(next.accepted) << next.reason;
    }
    EXPECT_EQ(laneFrames(rebuilt.streams, "r1", 1 - mover), laneFrames(original.streams, "r1", 1 - mover));
}

TEST_F(RoomJournalTest, EveryEventGoesIntoTheJournalBeforeWhatItSent) {
    // The streams see the journal entry of an event before any frame the event sent.
    std::vector<int> order;
    bus::Subscription journal = original.streams.subscribe(
        "r1", bus::kJournalLane, 0,
        [&](std::uint32_t, std::string_view) { order.push_back(bus::kJournalLane); });
    bus::Subscription seat1 = original.streams.subscribe(
        "r1", 1, static_cast<std::uint32_t>(laneFrames(original.streams, "r1", 1).size()),
        [&](std::uint32_t, std::string_view) { order.push_back(1); });
    send(0, HostCode::Record, 7, 8);
    original.room->leave(0);
    EXPECT_EQ(order, (std::vector<int>{bus::kJournalLane, 1, bus::kJournalLane, 1}));
    const auto entries = laneFrames(original.streams, "r1", bus::kJournalLane);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].substr(0, 2), "r0");
    EXPECT_EQ(entries[1], "l0");
    journal.cancel();
    seat1.cancel();
}

TEST_F(RoomJournalTest, ARoomWithoutAJournalWritesNone) {
    Side plain(words, false);
    plain.room->relay(0, proto::ClientRelay{1, HostCode::Record, 1, 1});
    plain.room->leave(1);
    EXPECT_TRUE(laneFrames(plain.streams, "r1", bus::kJournalLane).empty());
    EXPECT_EQ(laneFrames(plain.streams, "r1", 0).size(), 3u) << "Bo's card, 'b' and 'j'";
}

}  // namespace
}  // namespace drelvan::room
