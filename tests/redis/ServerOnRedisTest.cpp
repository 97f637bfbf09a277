// The real drelvan-server with --redis, played by native WebSocket clients, with a real
// redis-server that the test starts, kills and starts again.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <thread>

#include "RedisServer.h"
#include "RoundSupport.h"
#include "bus/RedisKeys.h"
#include "support/server/ServerProcess.h"

namespace drelvan::testing {
namespace {

using proto::HostCode;

// A drelvan-server that is expected to exit at once: its status and what it wrote on stderr.
struct ServerExit {
    // Stays -1 until the child has been waited for, a value no exit code or signal number maps to.
    int status = -1;
    std::string errors;
};

// Runs the server binary with its stderr on a pipe, collects that output to its end and then reaps
// the child. It blocks until the child is gone, so it suits only argument sets that make the
// server give up by itself.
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
        // argv holds bare pointers into program and arguments, so neither may change between here
        // and execv. The null pushed last is how execv finds the end of the list.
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
    // read returns 0 once no write end is open, which is why the parent closed its own copy first.
    // Draining before waitpid matters too: a child with more to say than the pipe holds would
    // block in write and never exit.
    for (ssize_t n = 0; (n = ::read(err[0], buffer, sizeof buffer)) > 0;) {
        out.errors.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Follows the shell's convention: an exit code is kept as it is, a signal becomes 128 plus its
    // number, so SIGKILL (9) reads as 137. A 127 here can mean that execv failed.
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
        // Fatal, because the next line reads length[0].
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
    // Both keys are sent while the other side has no connection, so it can only hear them after
    // its reconnect.
    round.mover->relay(HostCode::Key, round.letters[0] - 'a', 1);
    round.mover->relay(HostCode::Key, round.letters[1] - 'a', 1);
    round.other->reconnect(server.port());
    EXPECT_NE(round.other->text().find("\"resumed\""), std::string::npos);
    EXPECT_EQ(round.other->message(), hit(round.letters[0]));
    EXPECT_EQ(round.other->message(), hit(round.letters[1]));
    // Letters 0 and 1 have been played and heard, so the round goes on from index 2. A missed key
    // delivered twice would turn up here in place of the next expected message and fail the
    // comparison.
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

    // SAVE returns only after the dataset is written to disk, so the matched room's state up to
    // here is there for the restarted server to load.
    redis.command({"SAVE"});
    redis.kill();
    // Sent with Redis down; the other player is asked for it only after the restart, and finish
    // then goes on from letter 1.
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
    // A URL with user and password is turned down as a bad argument, with status 2, whereas a
    // well-formed address that cannot be reached gives status 1.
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
    onA.send(R"({"t":"invite"})");
    onB.send(R"({"t":"invite"})");
    // Waiting for both replies makes sure each process has handled its player before the page is
    // read.
    EXPECT_NE(onA.text().find("invited"), std::string::npos);
    EXPECT_NE(onB.text().find("invited"), std::string::npos);
    // The page asks Redis once a second: it is read again, a little later each time, until it
    // shows both players.
    const std::string expected = R"(<div class="figure" id="online"><b>2</b>players online</div>)";
    std::string page;
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (page.find(expected) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        // Only process a is asked, and just one of the two players is connected to it, so a figure
        // of 2 has to include the player on b.
        page = client::httpRequest("127.0.0.1", a.port(), "GET", "/").body;
        std::this_thread::sleep_for(50ms);
    }
    // The loop also ends at the deadline, so this check decides the result and prints the last
    // page read.
    EXPECT_NE(page.find(expected), std::string::npos) << page;
    EXPECT_EQ(a.stop(), 0);
    EXPECT_EQ(b.stop(), 0);
}

}  // namespace
}  // namespace drelvan::testing
