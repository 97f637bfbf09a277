// The play socket's sending side in the listener itself: frames sent from several threads at once
// reach the client whole, each sender's in its order, and a close made after them comes after them,
// with one I/O thread (no strand) and with several.
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/PlayClient.h"
#include "net/Server.h"
#include "proto/CloseCodes.h"

namespace drelvan::net {
namespace {

using namespace std::chrono_literals;

constexpr int kSenders = 4;
// Four senders of 200 frames make the 800 binary frames that the test counts.
constexpr int kFramesEach = 200;  // all of them together stay under the outgoing queue's bound

// The sender goes in as one raw byte and the index as decimal digits, so frameOf(2, 17) is the
// byte 0x02 followed by "17". Sender 0 gives a NUL byte, which the string keeps because it is
// built from a count and a character.
std::string frameOf(int sender, int index) {
    return std::string(1, static_cast<char>(sender)) + std::to_string(index);
}

// On "burst" or "burst-close", sends kFramesEach binary frames from each of kSenders threads at
// once, then "done" (or closes with 1008).
class BurstHandler final : public PlayHandler {
public:
    explicit BurstHandler(std::shared_ptr<PlayConnection> connection) : connection_(std::move(connection)) {}

    // Blocks the calling thread until every sender has finished, so the text or close at the end
    // is asked for only after all the sendBinary calls have returned.
    void onText(std::string_view text) override {
        std::vector<std::thread> senders;
        for (int sender = 0; sender < kSenders; ++sender) {
            // The sender is captured by value because the loop changes it while the threads run.
            // Capturing this is enough for the connection, since the threads are joined before
            // onText returns.
            senders.emplace_back([this, sender] {
                for (int index = 0; index < kFramesEach; ++index) {
                    connection_->sendBinary(frameOf(sender, index));
                }
            });
        }
        for (std::thread& thread : senders) {
            thread.join();
        }
        if (text == "burst-close") {
            connection_->close(proto::kClosePolicy, "the burst is over");
        } else {
            connection_->sendText("done");
        }
    }
    void onBinary(std::string_view) override {}
    void onEnded(ConnectionEnd, std::uint16_t) override {}

private:
    std::shared_ptr<PlayConnection> connection_;
};

// Runs a server on its own threads for the length of one case. The io_context and the routes are
// declared ahead of the server because its constructor takes them, and so they also outlive it.
class Listening {
public:
    Listening(bool oneIoThread, int threads) : server_(io_, config(oneIoThread), routes_, factory()) {
        // The server starts before any thread calls run(), which returns at once when the context
        // has no work.
        const std::string bound = server_.start();
        port_ = static_cast<std::uint16_t>(std::stoi(bound.substr(bound.rfind(':') + 1)));
        for (int i = 0; i < threads; ++i) {
            threads_.emplace_back([this] { io_.run(); });
        }
    }
    ~Listening() {
        server_.shutdown();
        // Makes run() return even with work still pending. Without it the joins below could wait
        // forever, and a thread left unjoined would end the program when destroyed.
        io_.stop();
        for (std::thread& thread : threads_) {
            thread.join();
        }
    }
    std::uint16_t port() const { return port_; }

private:
    static ListenConfig config(bool oneIoThread) {
        ListenConfig listen;
        listen.oneIoThread = oneIoThread;
        return listen;
    }
    static PlayHandlerFactory factory() {
        return [](std::shared_ptr<PlayConnection> connection) {
            return std::make_shared<BurstHandler>(std::move(connection));
        };
    }

    boost::asio::io_context io_;
    HttpRoutes routes_;
    Server server_;
    std::uint16_t port_ = 0;
    std::vector<std::thread> threads_;
};

TEST(PlaySending, FramesFromManyThreadsArriveWholeInEachSendersOrderAndBeforeWhatFollows) {
    struct Case {
        const char* name;
        bool oneIoThread;
        int threads;
        const char* ask;
    };
    const Case cases[] = {
        {"one I/O thread, then a text", true, 1, "burst"},
        {"one I/O thread, then a close", true, 1, "burst-close"},
        {"strands on three I/O threads, then a text", false, 3, "burst"},
        {"strands on three I/O threads, then a close", false, 3, "burst-close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Listening listening(c.oneIoThread, c.threads);
        client::PlayClient client("127.0.0.1", listening.port());
        client.sendText(c.ask);
        // A sender seen for the first time gets 0 from the map, which is the first index it sends.
        std::map<int, int> next;  // sender -> the index due
        int frames = 0;
        client::Received last;
        // Takes binary frames until anything else arrives, so a text or close that overtook some
        // frames ends the loop early and leaves the count short.
        for (;;) {
            last = client.receive(10s);
            if (last.kind != client::Received::Kind::Binary) {
                break;
            }
            ASSERT_FALSE(last.data.empty());
            const int sender = last.data[0];
            // A lost, repeated, reordered or torn frame fails here. Frames of different senders
            // may interleave freely, since each sender has its own index due.
            ASSERT_EQ(last.data.substr(1), std::to_string(next[sender])) << "sender " << sender;
            ++next[sender];
            ++frames;
        }
        EXPECT_EQ(frames, kSenders * kFramesEach);
        // Made a std::string so that the characters are compared and not the pointers.
        if (std::string(c.ask) == "burst-close") {
            EXPECT_EQ(last.kind, client::Received::Kind::Closed);
            EXPECT_EQ(last.closeCode, proto::kClosePolicy);
        } else {
            EXPECT_EQ(last.kind, client::Received::Kind::Text);
            EXPECT_EQ(last.data, "done");
        }
    }
}

}  // namespace
}  // namespace drelvan::net
