// The real drelvan-server with --redis, played by native WebSocket clients, with a real
// redis-server that the test starts, kills and starts again.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <thread>

#include "RedisServer.h"
#include "bus/RedisKeys.h"
#include "room/WordBank.h"
#include "support/server/ServerProcess.h"
#include "support/server/TestPlayer.h"

namespace drelvan::testing {
namespace {

using proto::HostCode;

const room::WordBank& words() {
    static const room::WordBank bank = room::WordBank::load(DRELVAN_ASSETS);
    return bank;
}

struct Round {
    TestPlayer* mover = nullptr;
    TestPlayer* other = nullptr;
    std::string letters;  // the word's letters, each once, in the order they first appear
};

// Both players matched, each past the other's card and 'b', both offers made, 'f' and 'g' read.
Round playToTheRound(TestPlayer& first, TestPlayer& second) {
    first.send(R"({"t":"quick"})");
    EXPECT_NE(first.text().find("queued"), std::string::npos);
    second.send(R"({"t":"quick"})");
    const std::string room = first.matched();
    EXPECT_EQ(second.matched(), room);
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

std::string hit(char letter) { return std::string({'h', static_cast<char>(letter - 'a'), 1}); }

// The mover types the word's letters from the given one on and says it solved it; the other
// hears each key and then its loss.
void finish(const Round& round, std::size_t from) {
    for (std::size_t k = from; k < round.letters.size(); ++k) {
        round.mover->relay(HostCode::Key, round.letters[k] - 'a', 1);
    }
    round.mover->relay(HostCode::WordSolved, 0);
    for (std::size_t k = from; k < round.letters.size(); ++k) {
        EXPECT_EQ(round.other->message(), hit(round.letters[k]));
    }
    EXPECT_EQ(round.other->message(), "i");
}

// A drelvan-server that is expected to exit at once: its status and what it wrote on stderr.
struct ServerExit {
    int status = -1;
    std::string errors;
};

ServerExit runToExit(std::vector<std::string> arguments) {
    int err[2];
    if (::pipe(err) != 0) {
        throw std::runtime_error("no pipe");
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(err[1], STDERR_FILENO);
        ::close(err[0]);
        ::close(err[1]);
        std::string program = DRELVAN_SERVER_BINARY;
        std::vector<char*> argv{program.data()};
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(err[1]);
    ServerExit out;
    char buffer[4096];
    for (ssize_t n = 0; (n = ::read(err[0], buffer, sizeof buffer)) > 0;) {
        out.errors.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return out;
}

std::vector<std::string> redisServerArgs(const RedisServer& redis) {
    return {"--no-bot", "--redis", redis.url()};
}

TEST(ServerOnRedis, ARoundIsRelayedThroughRedisStreams) {
    RedisServer redis;
    ServerProcess server(redisServerArgs(redis));
    TestPlayer ann(server.port(), "Ann");
    TestPlayer bo(server.port(), "Bo");
    const Round round = playToTheRound(ann, bo);
    ASSERT_NE(round.mover, nullptr);
    finish(round, 0);

    for (int seat = 0; seat < 2; ++seat) {
        const auto length = redis.command({"XLEN", bus::keys::stream(ann.room(), seat)});
        ASSERT_EQ(length.size(), 1u);
        EXPECT_GE(std::stoi(length[0]), 4) << "the card, 'b', 'f' and 'g' at least went through Redis";
    }
    EXPECT_EQ(server.stop(), 0);
}

TEST(ServerOnRedis, ACutConnectionResumesWithWhatItMissedOnceAndInOrder) {
    RedisServer redis;
    ServerProcess server(redisServerArgs(redis));
    TestPlayer ann(server.port(), "Ann");
    TestPlayer bo(server.port(), "Bo");
    const Round round = playToTheRound(ann, bo);
    ASSERT_NE(round.mover, nullptr);

    round.other->client().cut();
    round.mover->relay(HostCode::Key, round.letters[0] - 'a', 1);
    round.mover->relay(HostCode::Key, round.letters[1] - 'a', 1);
    round.other->reconnect(server.port());
    EXPECT_NE(round.other->text().find("\"resumed\""), std::string::npos);
    EXPECT_EQ(round.other->message(), hit(round.letters[0]));
    EXPECT_EQ(round.other->message(), hit(round.letters[1]));
    finish(round, 2);
    EXPECT_EQ(server.stop(), 0);
}

TEST(ServerOnRedis, RedisGoneMidRoundHoldsTheFramesUntilItIsBack) {
    RedisServer redis;
    ServerProcess server(redisServerArgs(redis));
    TestPlayer ann(server.port(), "Ann");
    TestPlayer bo(server.port(), "Bo");
    const Round round = playToTheRound(ann, bo);
    ASSERT_NE(round.mover, nullptr);

    redis.command({"SAVE"});
    redis.kill();
    round.mover->relay(HostCode::Key, round.letters[0] - 'a', 1);
    EXPECT_EQ(client::httpRequest("127.0.0.1", server.port(), "GET", "/healthz").status, 200)
        << "the process serves on";
    redis.start();
    EXPECT_EQ(round.other->message(), hit(round.letters[0]));
    finish(round, 1);
    EXPECT_EQ(server.stop(), 0);
    EXPECT_NE(server.log().find("redis commands: no connection to 127.0.0.1:" + std::to_string(redis.port())),
              std::string::npos)
        << server.log();
}

TEST(ServerOnRedis, NoRedisToReachIsAClearExit) {
    const ServerExit exit = runToExit({"--redis", "redis://127.0.0.1:" + std::to_string(freeLoopbackPort())});
    EXPECT_EQ(exit.status, 1);
    EXPECT_NE(exit.errors.find("cannot reach Redis at 127.0.0.1:"), std::string::npos) << exit.errors;
    const ServerExit bad = runToExit({"--redis", "redis://user:pw@127.0.0.1:6379"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.errors.find("--redis wants redis://HOST[:PORT]"), std::string::npos) << bad.errors;
}

TEST(ServerOnRedis, ThePagesFiguresCountEveryProcess) {
    RedisServer redis;
    ServerProcess a({"--no-bot", "--redis", redis.url()});
    ServerProcess b({"--no-bot", "--redis", redis.url()});
    TestPlayer onA(a.port(), "Ann");
    TestPlayer onB(b.port(), "Bo");
    onA.send(R"({"t":"quick"})");
    onB.send(R"({"t":"quick"})");
    EXPECT_NE(onA.text().find("queued"), std::string::npos);
    EXPECT_NE(onB.text().find("queued"), std::string::npos);
    // The page asks Redis once a second: it is read again, a little later each time, until it
    // shows both players.
    const std::string expected = R"(<div class="figure" id="online"><b>2</b>players online</div>)";
    std::string page;
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (page.find(expected) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        page = client::httpRequest("127.0.0.1", a.port(), "GET", "/").body;
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_NE(page.find(expected), std::string::npos) << page;
    EXPECT_EQ(a.stop(), 0);
    EXPECT_EQ(b.stop(), 0);
}

// Two processes on one Redis: a player is paired within its own process, so nobody is taken from
// the queue by a process that could not seat it; each here gets the bot.
TEST(ServerOnRedis, PlayersOfTwoProcessesAreNeverLostBetweenThem) {
    RedisServer redis;
    ServerProcess a({"--bot-after", "0.2", "--redis", redis.url()});
    ServerProcess b({"--bot-after", "0.2", "--redis", redis.url()});
    TestPlayer onA(a.port(), "Ann");
    TestPlayer onB(b.port(), "Bo");
    for (TestPlayer* player : {&onA, &onB}) {
        player->send(R"({"t":"quick"})");
    }
    const std::string roomA = onA.matched();
    const std::string roomB = onB.matched();
    EXPECT_NE(roomA, roomB);
    for (TestPlayer* player : {&onA, &onB}) {
        const proto::ServerFrame card = player->frame();
        ASSERT_EQ(card.kind, proto::ServerKind::Opponent);
        EXPECT_EQ(player->message(), "b");
    }
    EXPECT_EQ(a.stop(), 0);
    EXPECT_EQ(b.stop(), 0);
}

}  // namespace
}  // namespace drelvan::testing
