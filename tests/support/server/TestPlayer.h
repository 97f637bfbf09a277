// TestPlayer.h: a player of the real server for tests: a native play-socket client that says
// hello, numbers its relay frames and reads the room's frames in order.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "client/PlayClient.h"
#include "proto/Control.h"
#include "proto/RelayFrame.h"

namespace drelvan::testing {

using namespace std::chrono_literals;

inline constexpr auto kWait = 10s;
inline constexpr auto kPingEvery = 2s;

class TestPlayer {
public:
    TestPlayer(std::uint16_t port, const std::string& name, bool tls = false)
        : client_(std::make_unique<client::PlayClient>("127.0.0.1", port, "/play", tls)) {
        client_->sendText(R"({"t":"hello","name":")" + name + R"(","nation":"KR","wins":3,"losses":4})");
        const std::string welcome = client_->nextText(kWait);
        const std::size_t at = welcome.find("\"seat\":\"");
        EXPECT_NE(at, std::string::npos) << welcome;
        seat_ = welcome.substr(at + 8, welcome.find('"', at + 8) - at - 8);
    }

    client::PlayClient& client() { return *client_; }
    const std::string& seat() const { return seat_; }

    void send(const std::string& json) { client_->sendText(json); }
    std::string text() { return client_->nextText(kWait); }

    // The room id from a "matched" message.
    std::string matched() {
        for (;;) {
            const std::string message = text();
            if (message.find("\"matched\"") != std::string::npos) {
                const std::size_t at = message.find("\"room\":\"");
                room_ = message.substr(at + 8, message.find('"', at + 8) - at - 8);
                return room_;
            }
        }
    }

    void relay(proto::HostCode code, std::int32_t a, std::int32_t b = 0) {
        client_->sendBinary(proto::encodeClientRelay(proto::ClientRelay{++sent_, code, a, b}));
    }

    // The next relay frame of the room, checking its number follows the last one. Pings while it
    // waits, as a client must.
    proto::ServerFrame frame() {
        const auto deadline = std::chrono::steady_clock::now() + kWait;
        for (;;) {
            client::Received got = client_->receive(kPingEvery);
            if (got.kind == client::Received::Kind::TimedOut && std::chrono::steady_clock::now() < deadline) {
                client_->sendText(R"({"t":"ping"})");
                continue;
            }
            if (got.kind == client::Received::Kind::Binary) {
                auto parsed = proto::parseServerFrame(got.data);
                EXPECT_TRUE(parsed.has_value());
                EXPECT_EQ(parsed->seq, lastSeq_ + 1);
                lastSeq_ = parsed->seq;
                return *parsed;
            }
            if (got.kind != client::Received::Kind::Text) {
                ADD_FAILURE() << "no relay frame (connection "
                              << (got.kind == client::Received::Kind::Closed ? "closed" : "silent") << ")";
                return {};
            }
        }
    }

    // The next byte message (kind 0), skipping opponent cards.
    std::string message() {
        for (;;) {
            const proto::ServerFrame next = frame();
            if (next.kind == proto::ServerKind::ByteMessage || next.payload.empty()) {
                return next.payload;
            }
        }
    }

    std::uint32_t lastSeq() const { return lastSeq_; }
    void setLastSeq(std::uint32_t seq) { lastSeq_ = seq; }
    std::uint32_t sent() const { return sent_; }
    void setSent(std::uint32_t sent) { sent_ = sent; }
    const std::string& room() const { return room_; }

    // A new connection that takes this seat back.
    void reconnect(std::uint16_t port) {
        client_ = std::make_unique<client::PlayClient>("127.0.0.1", port);
        client_->sendText(R"({"t":"resume","seat":")" + seat_ + R"(","room":")" + room_ + R"(","last":)" +
                          std::to_string(lastSeq_) + "}");
    }

private:
    std::unique_ptr<client::PlayClient> client_;
    std::string seat_;
    std::string room_;
    std::uint32_t sent_ = 0;
    std::uint32_t lastSeq_ = 0;
};

}  // namespace drelvan::testing
