// Two real drelvan-server processes on one real redis-server: players connected to different
// processes meet and play, and a killed process's round finishes on the other.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "RedisServer.h"
#include "RoundSupport.h"
#include "bus/RedisKeys.h"
#include "proto/CloseCodes.h"
#include "room/Round.h"
#include "support/server/ServerProcess.h"

namespace drelvan::testing {
namespace {

std::vector<std::string> onRedis(const RedisServer& redis) { return {"--no-bot", "--redis", redis.url()}; }

std::string field(const std::string& message, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    const std::size_t at = message.find(key);
    if (at == std::string::npos) {
        return {};
    }
    std::size_t from = at + key.size();
    if (message[from] == '"') {
        ++from;
        return message.substr(from, message.find('"', from) - from);
    }
    return message.substr(from, message.find_first_of(",}", from) - from);
}

// Waits for the log line while the players keep their connections alive, as clients do.
bool awaitLog(const ServerProcess& server, const std::string& text,
              std::initializer_list<TestPlayer*> players) {
    const auto deadline = std::chrono::steady_clock::now() + 3 * kWait;
    while (!server.waitForLog(text, std::chrono::duration_cast<std::chrono::milliseconds>(kPingEvery))) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        for (TestPlayer* player : players) {
            player->send(R"({"t":"ping"})");
        }
    }
    return true;
}

class TwoProcesses : public ::testing::Test {
protected:
    void finishOnTheOther(const std::function<void()>& endTheRoomsProcess);

    RedisServer redis_;
    ServerProcess a_{onRedis(redis_)};
    ServerProcess b_{onRedis(redis_)};
};

TEST_F(TwoProcesses, PlayersOnDifferentProcessesPlayARoundToAResult) {
    TestPlayer ann(a_.port(), "Ann");
    TestPlayer bo(b_.port(), "Bo");
    const Round round = playToTheRound(ann, bo);
    ASSERT_NE(round.mover, nullptr);
    // Each key reaches the other side as its 'h', in order, then the loss; the mover's own view
    // goes on with a rematch that both agree on.
    finish(round, 0);
    for (TestPlayer* player : {&ann, &bo}) {
        player->relay(HostCode::Rematch, 0);
    }
    for (TestPlayer* player : {&ann, &bo}) {
        EXPECT_EQ(player->message(), "b");
    }
}

TEST_F(TwoProcesses, AnInvitationIsTakenByAPlayerOfAnotherProcess) {
    TestPlayer host(a_.port(), "Ann");
    TestPlayer guest(b_.port(), "Bo");
    host.send(R"({"t":"invite"})");
    const std::string code = field(host.text(), "code");
    ASSERT_EQ(code.size(), 6u);
    guest.send(R"({"t":"join","code":")" + code + R"("})");
    const std::string room = host.matched();
    EXPECT_EQ(guest.matched(), room);
    const Round round = toTheRound(host, guest);
    ASSERT_NE(round.mover, nullptr);
    finish(round, 0);
}

TEST_F(TwoProcesses, ManyJoinsOnBothProcessesMatchEveryPlayerOnce) {
    constexpr int kPlayers = 60;
    std::vector<std::unique_ptr<TestPlayer>> players;
    for (int i = 0; i < kPlayers; ++i) {
        players.push_back(
            std::make_unique<TestPlayer>(i % 2 == 0 ? a_.port() : b_.port(), "P" + std::to_string(i)));
    }
    for (auto& player : players) {
        player->send(R"({"t":"quick"})");
    }
    std::map<std::string, int> seated;  // room -> players matched into it
    for (auto& player : players) {
        ++seated[player->matched()];
    }
    EXPECT_EQ(seated.size(), static_cast<std::size_t>(kPlayers / 2));
    for (const auto& [room, count] : seated) {
        EXPECT_EQ(count, 2) << room;
    }
    EXPECT_EQ(redis_.command({"LLEN", bus::keys::kQueue}), std::vector<std::string>{"0"});
}

// Every process's subscriber connection is cut as Bo arrives: the message that asks Ann's process
// to seat her may be lost on the way, and is sent again until that process answers.
TEST_F(TwoProcesses, PlayersMeetThoughTheProcessesConnectionsToRedisAreCut) {
    TestPlayer ann(a_.port(), "Ann");
    TestPlayer bo(b_.port(), "Bo");
    ann.send(R"({"t":"quick"})");
    EXPECT_NE(ann.text().find("queued"), std::string::npos);
    redis_.command({"CLIENT", "KILL", "TYPE", "pubsub"});
    bo.send(R"({"t":"quick"})");
    EXPECT_EQ(ann.matched(), bo.matched());
    const Round round = toTheRound(ann, bo);
    ASSERT_NE(round.mover, nullptr);
    finish(round, 0);
}

// Bo arrives second, so his process (b) runs the room; mid-round that process ends, Bo resumes
// on a, and the round finishes there.
void TwoProcesses::finishOnTheOther(const std::function<void()>& endTheRoomsProcess) {
    TestPlayer ann(a_.port(), "Ann");
    TestPlayer bo(b_.port(), "Bo");
    const Round round = playToTheRound(ann, bo);
    ASSERT_NE(round.mover, nullptr);
    round.mover->relay(HostCode::Key, round.letters[0] - 'a', 1);
    EXPECT_EQ(round.other->message(), hit(round.letters[0]));
    // Bo's frames are all with the room in Redis before the end (what a resume answers as "got").
    const int boSeat = 1;
    const std::string boInput = bus::keys::stream(bo.room(), bus::inputLane(boSeat));
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (redis_.command({"XLEN", boInput}) != std::vector<std::string>{std::to_string(bo.sent())} &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }

    endTheRoomsProcess();
    bo.reconnect(a_.port());
    const std::string resumed = bo.text();
    EXPECT_NE(resumed.find("\"resumed\""), std::string::npos) << resumed;
    EXPECT_EQ(field(resumed, "got"), std::to_string(bo.sent()));
    EXPECT_TRUE(awaitLog(a_, "taken over from its gone process", {&ann, &bo})) << a_.log();
    // Every frame once and in order (the players check each number), the round to its end.
    finish(round, 1);
}

TEST_F(TwoProcesses, AKilledProcessesRoundFinishesOnTheOther) {
    finishOnTheOther([this] { EXPECT_EQ(b_.kill(), 128 + SIGKILL); });
}

TEST_F(TwoProcesses, AStoppedProcessGivesItsRoomsUpAtOnce) {
    finishOnTheOther([this] {
        EXPECT_EQ(b_.stop(), 0);
        EXPECT_EQ(redis_.command({"KEYS", bus::keys::kNodePrefix + "*"}).size(), 1u)
            << "only the live process's key is left";
    });
}

// A process that stalls past its live key's lifetime has its room taken over; when it goes on, it
// gives the room up and serves its player through the process that took it.
TEST_F(TwoProcesses, AStalledProcessGivesUpTheRoomTakenOverMeanwhile) {
    TestPlayer ann(a_.port(), "Ann");
    TestPlayer bo(b_.port(), "Bo");
    const Round round = playToTheRound(ann, bo);
    ASSERT_NE(round.mover, nullptr);
    round.mover->relay(HostCode::Key, round.letters[0] - 'a', 1);
    EXPECT_EQ(round.other->message(), hit(round.letters[0]));

    // Both are heard from just before the stall, so the stall alone stays under the silence limit.
    for (TestPlayer* player : {&ann, &bo}) {
        player->send(R"({"t":"ping"})");
        EXPECT_NE(player->text().find("pong"), std::string::npos);
    }
    b_.pause();
    EXPECT_TRUE(awaitLog(a_, "taken over from its gone process", {&ann})) << a_.log();
    b_.unpause();
    EXPECT_TRUE(awaitLog(b_, "run by another process now", {&ann, &bo})) << b_.log();
    finish(round, 1);
}

TEST_F(TwoProcesses, BadInputThroughTheOtherProcessIsRefused) {
    TestPlayer ann(a_.port(), "Ann");
    TestPlayer bo(b_.port(), "Bo");
    const Round round = playToTheRound(ann, bo);
    ASSERT_NE(round.mover, nullptr);

    // A seat's secret made up, for a room that exists, on the process that does not hold it.
    client::PlayClient forger("127.0.0.1", b_.port());
    forger.sendText(R"({"t":"resume","seat":")" + std::string(32, 'a') + R"(","room":")" + ann.room() +
                    R"(","last":0})");
    client::Received refused = forger.receive(kWait);
    while (refused.kind == client::Received::Kind::Text) {
        refused = forger.receive(kWait);
    }
    EXPECT_EQ(refused.kind, client::Received::Kind::Closed);
    EXPECT_EQ(refused.closeCode, proto::kClosePolicy);

    // A relay frame from a player in no room.
    TestPlayer stranger(b_.port(), "Cy");
    stranger.relay(HostCode::Key, 0, 1);
    EXPECT_EQ(stranger.client().receive(kWait).closeCode, proto::kClosePolicy);

    // Ann waited, so her seat is served by her process for the room on Bo's: a number she sent
    // already is refused there, and Bo hears she left.
    ann.setSent(ann.sent() - 1);
    ann.relay(HostCode::Key, round.letters[0] - 'a', 1);
    client::Received closed = ann.client().receive(kWait);
    while (closed.kind == client::Received::Kind::Binary) {
        closed = ann.client().receive(kWait);
    }
    EXPECT_EQ(closed.closeCode, proto::kClosePolicy);
    EXPECT_EQ(bo.message(), "j");
}

// Ann meets the bot on her process (a), which runs the room; a is killed while the bot is to move,
// Ann resumes on b, and b seats a new bot that plays on: the round ends, and a rematch starts.
class BotOnTwoProcesses : public ::testing::Test {
protected:
    static std::vector<std::string> options(const RedisServer& redis) {
        return {"--bot-after", "0.2", "--redis", redis.url()};
    }

    void offer() {
        ann_.relay(HostCode::WordOffer, 'c', 3);
        ann_.relay(HostCode::CategoryOffer, 20);
    }

    // 'f' and 'g': the agreed round.
    void takeAgreement() {
        const std::string agreement = ann_.message();
        ASSERT_EQ(agreement.size(), 5u);
        EXPECT_EQ(ann_.message(), "g");
        word_ = words().word(agreement[1], agreement[3], agreement[4]).value_or("");
        round_.emplace(word_, agreement[2] == 0 ? kAnn : kBot);
    }

    // After 'b': Ann's offers, then the agreed round.
    void agree() {
        offer();
        takeAgreement();
        ASSERT_FALSE(word_.empty());
    }

    // Ann hears the bot's keys while it is to move; false when it solved the word ('k').
    bool botPlays() {
        while (!round_->over() && round_->mover() == kBot) {
            const std::string message = ann_.message();
            if (message == "k") {
                return false;
            }
            EXPECT_EQ(message.size(), 3u);
            if (message.size() != 3 || message[0] != 'h') {
                ADD_FAILURE() << "not a key: " << message;
                return false;
            }
            EXPECT_EQ(round_->press(kBot, message[1], message[2] != 0), room::Round::Key::Applied)
                << "the bot's key is unused, its hit flag honest, on its turn";
        }
        if (round_->solved()) {
            EXPECT_EQ(ann_.message(), "k");
            return false;
        }
        return true;
    }

    // Ann's rematch (with her next offers); the bot answers with its own.
    void rematch() {
        offer();
        ann_.relay(HostCode::Rematch, 0);
        EXPECT_EQ(ann_.message(), "b");
        takeAgreement();
    }

    // Nothing reaches Ann until then (she pings meanwhile, as a client does).
    void quiet(std::chrono::steady_clock::time_point until) {
        while (std::chrono::steady_clock::now() < until) {
            const client::Received got = ann_.client().receive(kPingEvery);
            EXPECT_NE(got.kind, client::Received::Kind::Binary) << "a relay frame while nothing was due";
            EXPECT_NE(got.kind, client::Received::Kind::Closed);
            if (got.kind == client::Received::Kind::TimedOut) {
                ann_.send(R"({"t":"ping"})");
            }
        }
    }

    // The bot's card after a result: its record, with the face Ann met.
    void botRecord() {
        const proto::ServerFrame card = ann_.frame();
        ASSERT_EQ(card.kind, proto::ServerKind::Opponent);
        EXPECT_EQ(proto::parseOpponent(card.payload)->name, botName_);
    }

    static constexpr int kAnn = 0;
    static constexpr int kBot = 1;
    RedisServer redis_;
    ServerProcess a_{options(redis_)};
    ServerProcess b_{options(redis_)};
    TestPlayer ann_{a_.port(), "Ann"};
    std::string botName_;
    std::string word_;
    std::optional<room::Round> round_;
};

TEST_F(BotOnTwoProcesses, AKilledProcessesRoomWithTheBotFinishesOnTheOther) {
    ann_.send(R"({"t":"quick"})");
    ann_.matched();
    const proto::ServerFrame card = ann_.frame();
    ASSERT_EQ(card.kind, proto::ServerKind::Opponent);
    botName_ = proto::parseOpponent(card.payload)->name;
    EXPECT_EQ(ann_.message(), "b");
    agree();
    // On her first turn Ann opens a letter and then misses, so the bot is to move (a round the bot
    // solves before her turn comes is followed by a rematch).
    while (!botPlays()) {
        botRecord();
        rematch();
    }
    std::string unopened;
    for (const char c : word_) {
        if (!round_->used(c - 'a') && unopened.find(c) == std::string::npos) {
            unopened += c;
        }
    }
    if (unopened.size() > 1) {
        ann_.relay(HostCode::Key, unopened[0] - 'a', 1);
        round_->press(kAnn, unopened[0] - 'a', true);
    }
    for (int key = 25; key >= 0; --key) {
        if (!round_->used(key) && !round_->contains(key)) {
            ann_.relay(HostCode::Key, key, 0);
            round_->press(kAnn, key, false);
            break;
        }
    }
    const std::string annInput = bus::keys::stream(ann_.room(), bus::inputLane(kAnn));
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (redis_.command({"XLEN", annInput}) != std::vector<std::string>{std::to_string(ann_.sent())} &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }

    EXPECT_EQ(a_.kill(), 128 + SIGKILL);
    ann_.reconnect(b_.port());
    const std::string resumed = ann_.text();
    EXPECT_NE(resumed.find("\"resumed\""), std::string::npos) << resumed;
    EXPECT_EQ(field(resumed, "got"), std::to_string(ann_.sent()));
    EXPECT_TRUE(awaitLog(b_, "the bot seated again", {&ann_})) << b_.log();
    const auto takenOver = std::chrono::steady_clock::now();

    // The new bot makes the move that was pending, and the round goes to its end: Ann types the
    // word on her next turn, unless the bot solves it first. Every frame comes once, in order.
    if (botPlays()) {
        for (const char c : word_) {
            if (!round_->used(c - 'a')) {
                ann_.relay(HostCode::Key, c - 'a', 1);
                round_->press(kAnn, c - 'a', true);
            }
        }
        ann_.relay(HostCode::WordSolved, 0);
    }
    botRecord();
    // No process speaks for the bot's seat, and it is not counted lost: the room is still on
    // past a lost seat's 9 s from the takeover, and the bot answers Ann's rematch.
    quiet(takenOver + std::chrono::seconds(10));
    rematch();
    EXPECT_FALSE(word_.empty());
}

}  // namespace
}  // namespace drelvan::testing
