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

// Starts the real server as a process and talks to it over loopback, checking what a client sees
// (frames, close codes, the end of the connection) and often the log line that goes with it.
// PlayClient and TestPlayer serve where an ordinary client can cause the case; RawPlayer builds
// its own bytes where a frame must be broken or split. closeCodeAfter skips other messages until
// the close arrives and gives 0, which is no valid close code, if the wait runs out. The last test
// only runs the program with a bad option and reads its exit status.
std::uint16_t closeCodeAfter(client::PlayClient& client) {
    for (;;) {
        // The 15 seconds start anew with each message, so the whole wait can be longer while
        // messages keep coming.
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
    // All cases share this one server, so each also shows that the breach before it did no harm to
    // new connections.
    ServerProcess server({"--no-bot"});
    struct Case {
        const char* name;
        std::function<void(client::PlayClient&)> send;
        std::uint16_t code;
        const char* logged;
    };
    // The size case is a single byte over the limit, and the flood sends twice the allowed burst.
    // The text {{{ is a valid frame, so only reading it as JSON can fail.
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
    // A plain socket is used because a client library would complete the request.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(server.port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // A request's headers end with an empty line. This text stops after a whole header line but
    // before that one, so the server has to go on waiting.
    const std::string partial = "GET /play HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\n";
    ASSERT_EQ(::send(fd, partial.data(), partial.size(), 0), static_cast<ssize_t>(partial.size()));
    pollfd waiting{fd, POLLIN, 0};
    // The server's own time-out plus 5 seconds of slack, in milliseconds because poll counts in
    // them.
    const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(net::kHttpRequestTimeout + 5s);
    ASSERT_EQ(::poll(&waiting, 1, static_cast<int>(limit.count())), 1);
    char byte = 0;
    // 0 is an orderly end of the stream. An answer of any kind would give 1, and a reset
    // connection -1.
    EXPECT_EQ(::recv(fd, &byte, 1, 0), 0) << "closed by the server";
    ::close(fd);
    EXPECT_TRUE(server.waitForLog("request not finished in time"));
}

// A client of bare bytes, for frames a WebSocket library would not send.
class RawPlayer {
public:
    // Connects and does the upgrade by hand. Failure does not throw but is kept in flags, so a
    // test must check upgraded() before using the frames.
    explicit RawPlayer(std::uint16_t port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        send(
            "GET /play HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
        while (in_.find("\r\n\r\n") == std::string::npos && fill()) {
        }
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the answer begins with status 101.
        upgraded_ = in_.rfind("HTTP/1.1 101", 0) == 0;
        // Only the headers are dropped. Bytes after the empty line may already belong to the first
        // frame and stay in the buffer.
        in_.erase(0, in_.find("\r\n\r\n") + 4);
    }
    ~RawPlayer() { ::close(fd_); }
    bool upgraded() const { return connected_ && upgraded_; }

    // The server may have closed already; without MSG_NOSIGNAL, writing then would raise SIGPIPE
    // and end the whole test program.
    void send(const std::string& bytes) { ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

    // One client frame: FIN and opcode in the first byte, masked unless told otherwise.
    static std::string frame(unsigned char first, const std::string& payload, bool masked = true) {
        // The length goes straight into the 7-bit field, so a payload may have at most 125 bytes;
        // 126 and 127 announce longer forms. For example, first byte 0x89 with "hi" gives 89 82 01
        // 02 03 04 69 6B: 0x82 is the mask bit plus length 2, and 68 69 is XORed with 01 02.
        std::string out(1, static_cast<char>(first));
        out.push_back(static_cast<char>((masked ? 0x80 : 0) | payload.size()));
        const char mask[4] = {1, 2, 3, 4};
        if (masked) out.append(mask, 4);
        for (std::size_t k = 0; k < payload.size(); ++k) {
            out.push_back(masked ? static_cast<char>(payload[k] ^ mask[k % 4]) : payload[k]);
        }
        return out;
    }

    struct Frame {
        int opcode = -1;  // -1: the connection ended first
        std::string payload;
    };
    // Takes one frame from the front of in_ and reads from the socket only when no whole frame is
    // there, so several frames that arrive together come out one by one. Server frames are not
    // masked, so the payload starts at byte 2. Only lengths up to 125 are understood.
    Frame next() {
        for (;;) {
            if (in_.size() >= 2) {
                const std::size_t length = static_cast<unsigned char>(in_[1]) & 0x7F;
                if (length < 126 && in_.size() >= 2 + length) {
                    Frame got{static_cast<unsigned char>(in_[0]) & 0x0F, in_.substr(2, length)};
                    in_.erase(0, 2 + length);
                    return got;
                }
            }
            if (!fill()) return {};
        }
    }
    bool endsAfter() { return !fill(); }

private:
    // Appends what arrives to in_. False means that nothing more came: 10 seconds of silence, the
    // end of the stream or an error.
    bool fill() {
        pollfd waiting{fd_, POLLIN, 0};
        if (::poll(&waiting, 1, 10000) != 1) return false;
        char bytes[4096];
        const ssize_t got = ::recv(fd_, bytes, sizeof bytes, 0);
        if (got <= 0) return false;
        in_.append(bytes, static_cast<std::size_t>(got));
        return true;
    }
    int fd_ = -1;
    bool connected_ = false;
    bool upgraded_ = false;
    std::string in_;
};

TEST(Listener, TheServerSpeaksTheFramingRules) {
    ServerProcess server({"--no-bot"});
    const std::string hello = R"({"t":"hello","name":"R","nation":"KR","wins":0,"losses":0})";
    {
        SCOPED_TRACE("a ping is answered, a message in two fragments is one message");
        RawPlayer player(server.port());
        ASSERT_TRUE(player.upgraded());
        // 0x89 is a final ping; the pong, opcode 0xA, must bring back the same payload.
        player.send(RawPlayer::frame(0x89, "hi"));
        const RawPlayer::Frame pong = player.next();
        EXPECT_EQ(pong.opcode, 0xA);
        EXPECT_EQ(pong.payload, "hi");
        // 0x01 is text without the final bit and 0x80 is the final continuation. The first 10
        // bytes are not valid JSON alone, so a welcome comes only if the server joins both parts
        // before reading them.
        player.send(RawPlayer::frame(0x01, hello.substr(0, 10)) + RawPlayer::frame(0x80, hello.substr(10)));
        const RawPlayer::Frame welcome = player.next();
        EXPECT_EQ(welcome.opcode, 0x1);
        EXPECT_NE(welcome.payload.find("welcome"), std::string::npos) << welcome.payload;
    }
    {
        SCOPED_TRACE("a close is answered with its code, then the server ends the connection");
        RawPlayer player(server.port());
        ASSERT_TRUE(player.upgraded());
        // A close frame's payload starts with its code, high byte first: 0x03E8 is 1000.
        player.send(RawPlayer::frame(0x88, std::string("\x03\xE8", 2)));
        const RawPlayer::Frame answer = player.next();
        EXPECT_EQ(answer.opcode, 0x8);
        EXPECT_EQ(answer.payload, std::string("\x03\xE8", 2));
        EXPECT_TRUE(player.endsAfter());
        EXPECT_TRUE(server.waitForLog("closed by the peer with 1000"));
    }
    {
        SCOPED_TRACE("a flood of pings is cut off like a flood of messages");
        RawPlayer player(server.port());
        ASSERT_TRUE(player.upgraded());
        std::string flood;
        // Three times the burst goes out in one send, leaving little time for the rate limit to
        // recover in between.
        for (int i = 0; i < static_cast<int>(net::kRateBurst) * 3; ++i) {
            flood += RawPlayer::frame(0x89, "p");
        }
        player.send(flood);
        RawPlayer::Frame got;
        int pongs = 0;
        // Pongs for the pings within the limit come first. The loop ends at the first other frame,
        // or with opcode -1 if the connection ends without one.
        while ((got = player.next()).opcode == 0xA) {
            ++pongs;
        }
        EXPECT_EQ(got.opcode, 0x8);
        // 0x0FA1 is 4001, the same code that a flood of messages gets.
        EXPECT_EQ(got.payload.substr(0, 2), std::string("\x0F\xA1", 2)) << "4001";
        EXPECT_LE(pongs, static_cast<int>(net::kRateBurst) + 1);
    }
    struct Breach {
        const char* name;
        std::string bytes;
        const char* code;  // the close frame's payload starts with it
        const char* logged;
    };
    // 0x82 is a final binary frame and 0xC2 adds a reserved bit. In the bad text, C3 opens a
    // two-byte character that 28 cannot continue. FF and FE are the mask bit with 127 and 126,
    // announcing a 64-bit and a 16-bit length; the last frame spends 16 bits on a length of 1,
    // which fits in 7. Sizes 14 and 9 are given because the bytes contain zeros. 0x03EA is 1002
    // and 0x03EF is 1007.
    const Breach breaches[] = {
        {"an unmasked frame", RawPlayer::frame(0x82, "abc", false), "\x03\xEA",
         "closing with 1002: an unmasked"},
        {"reserved bits", RawPlayer::frame(0xC2, "abc"), "\x03\xEA",
         "closing with 1002: a frame with reserved"},
        {"text not in UTF-8", RawPlayer::frame(0x81, "\xC3\x28"), "\x03\xEF", "closing with 1007"},
        {"a 64-bit length with its top bit set", std::string("\x82\xFF\x80\0\0\0\0\0\0\x01\1\2\3\4", 14),
         "\x03\xEA", "closing with 1002: a 64-bit length with its top bit set"},
        {"a length in a longer form than it needs", std::string("\x82\xFE\0\x01\1\2\3\4\x61", 9), "\x03\xEA",
         "closing with 1002: a length not in its shortest form"},
    };
    for (const Breach& breach : breaches) {
        SCOPED_TRACE(breach.name);
        RawPlayer player(server.port());
        ASSERT_TRUE(player.upgraded());
        player.send(breach.bytes);
        const RawPlayer::Frame close = player.next();
        EXPECT_EQ(close.opcode, 0x8);
        EXPECT_EQ(close.payload.substr(0, 2), std::string(breach.code, 2));
        EXPECT_TRUE(player.endsAfter()) << "the server ends the connection without waiting";
        EXPECT_TRUE(server.waitForLog(breach.logged)) << server.log();
    }
}

TEST(Listener, TlsServesThePlaySocketAndHttps) {
    // Declared before the server, so the certificate and key outlive the process that was given
    // their paths.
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
    // stop gives back the exit status, so it has to wait for the process to end. It runs on its
    // own thread so that this one can read the close meanwhile.
    std::thread stopping([&] { status = server.stop(); });
    EXPECT_EQ(closeCodeAfter(player.client()), proto::kCloseGoingAway);
    // Joining comes before status is read, as the other thread writes it. It starts at -1, so a
    // stop that never set it would not pass for 0.
    stopping.join();
    EXPECT_EQ(status, 0);
}

TEST(Listener, UnknownOptionsPrintTheUsageAndExit2) {
    const std::string command = std::string(DRELVAN_SERVER_BINARY) + " --frobnicate 2>/dev/null";
    const int status = std::system(command.c_str());
    // system returns a wait status, not the exit code itself; WEXITSTATUS means something only if
    // the program ended by exiting.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
}  // namespace drelvan
