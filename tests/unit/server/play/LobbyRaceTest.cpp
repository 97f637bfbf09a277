// Many players asking for a quick match at once from many threads: each lands in exactly one room,
// with exactly one other player.
#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "PlayFixture.h"

namespace drelvan::play {
namespace {

class LobbyRaceTest : public PlayFixture {};

TEST_F(LobbyRaceTest, SimultaneousQuickMatchesSeatEveryPlayerInOneRoomOfTwo) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 250;
    // Grouped by thread, so each thread touches only its own players and the lobby is what they
    // share.
    std::vector<std::vector<FakePlayer>> players(kThreads);
    for (auto& group : players) {
        for (int i = 0; i < kPerThread; ++i) {
            // Every hello is done here, one after another, so only the quick requests race.
            group.push_back(hello("p"));
        }
    }
    std::vector<std::thread> threads;
    for (auto& group : players) {
        // The reference stays good because the outer vector no longer changes size once the
        // threads start.
        threads.emplace_back([&group] {
            for (FakePlayer& player : group) {
                player.text(R"({"t":"quick"})");
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::map<std::string, int> seatsPerRoom;
    for (const auto& group : players) {
        for (const FakePlayer& player : group) {
            int matched = 0;
            for (const std::string& text : player.connection->texts()) {
                matched += text.find("\"matched\"") != std::string::npos ? 1 : 0;
            }
            ASSERT_EQ(matched, 1);
            ++seatsPerRoom[player.field("room")];
            // Exactly one byte message: none would mean that the room never started for this
            // player, and two that it was started twice.
            EXPECT_EQ(player.messages(), std::vector<std::string>{"b"});
        }
    }
    // 8 threads of 250 players make 2000, so 1000 rooms. The count alone would miss a room of one
    // beside a room of three, hence the check of each room below.
    EXPECT_EQ(seatsPerRoom.size(), static_cast<std::size_t>(kThreads * kPerThread / 2));
    for (const auto& [room, seats] : seatsPerRoom) {
        ASSERT_EQ(seats, 2) << room;
    }
}

}  // namespace
}  // namespace drelvan::play
