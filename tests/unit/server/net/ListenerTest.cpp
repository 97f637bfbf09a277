// The listener of the real program: its limits and time-outs, TLS, and a clean shutdown.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "client/PlayClient.h"
#include "net/NetLimits.h"
#include "proto/CloseCodes.h"
#include "proto/Limits.h"
#include "support/server/SelfSignedPair.h"
#include "support/server/ServerProcess.h"
#include "support/server/TestPlayer.h"

namespace drelvan {
namespace {

using namespace std::chrono_literals;
using testing::ServerProcess;
using testing::TestPlayer;

std::uint16_t closeCodeAfter(client::PlayClient& client) {
    for (;;) {
        const client::Received got = client.receive(15s);
        if (got.kind == client::Received::Kind::Closed) {
            return got.closeCode;
        }
        if (got.kind == client::Received::Kind::TimedOut) {
            return 0;
        }
    }
}

TEST(Listener, BadFramesCloseWithTheirCodeAndOneLogLine) {
    ServerProcess server({"--no-bot"});
    struct Case {
        const char* name;
        std::function<void(client::PlayClient&)> send;
        std::uint16_t code;
        const char* logged;
    };
    const Case cases[] = {
        {"a frame over the size limit",
         [](client::PlayClient& c) { c.sendRaw(std::string(proto::kMaxFrameBytes + 1, 'x'), false); },
         proto::kCloseTooBig, "closing with 1009"},
        {"a flood",
         [](client::PlayClient& c) {
             for (int i = 0; i < static_cast<int>(net::kRateBurst) * 2; ++i) {
                 c.sendText(R"({"t":"ping"})");
             }
         },
         proto::kCloseRateLimited, "closing with 4001: rate limit exceeded"},
        {"broken JSON", [](client::PlayClient& c) { c.sendText("{{{"); }, proto::kClosePolicy,
         "closing with 1008: malformed JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPlayer player(server.port(), "P");
        c.send(player.client());
        EXPECT_EQ(closeCodeAfter(player.client()), c.code);
        EXPECT_TRUE(server.waitForLog(c.logged)) << server.log();
    }
    const client::HttpAnswer health = client::httpRequest("127.0.0.1", server.port(), "GET", "/healthz");
    EXPECT_EQ(health.status, 200) << "the server lives on";
}

TEST(Listener, AnUpgradeNeverFinishedIsClosed) {
    ServerProcess server({"--no-bot"});
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(server.port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string partial = "GET /play HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\n";
    ASSERT_EQ(::send(fd, partial.data(), partial.size(), 0), static_cast<ssize_t>(partial.size()));
    pollfd waiting{fd, POLLIN, 0};
    const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(net::kHttpRequestTimeout + 5s);
    ASSERT_EQ(::poll(&waiting, 1, static_cast<int>(limit.count())), 1);
    char byte = 0;
    EXPECT_EQ(::recv(fd, &byte, 1, 0), 0) << "closed by the server";
    ::close(fd);
    EXPECT_TRUE(server.waitForLog("request not finished in time"));
}

TEST(Listener, TlsServesThePlaySocketAndHttps) {
    testing::SelfSignedPair pair;
    ServerProcess server({"--no-bot", "--tls-cert", pair.certFile(), "--tls-key", pair.keyFile()});
    TestPlayer player(server.port(), "Tess", true);
    EXPECT_EQ(player.seat().size(), 32u);
    const client::HttpAnswer health =
        client::httpRequest("127.0.0.1", server.port(), "GET", "/healthz", {}, true);
    EXPECT_EQ(health.status, 200);
    EXPECT_THROW(client::httpRequest("127.0.0.1", server.port(), "GET", "/healthz"), std::exception)
        << "plain HTTP is not spoken on a TLS port";
}

TEST(Listener, SigtermClosesEveryConnectionWith1001AndExitsZero) {
    ServerProcess server({"--no-bot"});
    TestPlayer player(server.port(), "P");
    int status = -1;
    std::thread stopping([&] { status = server.stop(); });
    EXPECT_EQ(closeCodeAfter(player.client()), proto::kCloseGoingAway);
    stopping.join();
    EXPECT_EQ(status, 0);
}

TEST(Listener, UnknownOptionsPrintTheUsageAndExit2) {
    const std::string command = std::string(DRELVAN_SERVER_BINARY) + " --frobnicate 2>/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
}  // namespace drelvan
