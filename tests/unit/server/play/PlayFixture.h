// PlayFixture.h: a lobby on a manual clock and the in-process bus, and players on fake connections.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bus/LocalBus.h"
#include "play/Lobby.h"
#include "play/PlaySession.h"
#include "proto/RelayFrame.h"
#include "support/server/FakeConnection.h"
#include "support/server/ManualScheduler.h"

namespace drelvan::play {

// A copy shares the connection and the session but has its own sent counter, so relaying from two
// copies of one player would use the same numbers twice.
struct FakePlayer {
    std::shared_ptr<testing::FakeConnection> connection = std::make_shared<testing::FakeConnection>();
    std::shared_ptr<PlaySession> session;
    std::uint32_t sent = 0;

    void text(const std::string& json) { session->onText(json); }
    void relay(proto::HostCode code, int a = 0, int b = 0) {
        // The counter goes up before use, so a player's first relay is number 1.
        session->onBinary(proto::encodeClientRelay(proto::ClientRelay{++sent, code, a, b}));
    }
    std::string lastText() const {
        const auto texts = connection->texts();
        return texts.empty() ? std::string() : texts.back();
    }
    // The value of a string field in the last text that has it.
    std::string field(const std::string& name) const {
        const auto texts = connection->texts();
        for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
            const std::size_t at = it->find("\"" + name + "\":\"");
            if (at != std::string::npos) {
                // The match covers the name and four more characters, the quotes, colon and
                // opening quote around it: for "room" the value starts 8 past the match. It ends
                // at the next quote, so a value with an escaped quote would be cut short.
                const std::size_t start = at + name.size() + 4;
                return it->substr(start, it->find('"', start) - start);
            }
        }
        return {};
    }
    // Byte messages received, in order.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const std::string& frame : connection->binaries()) {
            // Frames that do not parse or are of another kind are passed over, so the list holds
            // payloads of byte messages alone.
            auto parsed = proto::parseServerFrame(frame);
            if (parsed && parsed->kind == proto::ServerKind::ByteMessage) {
                out.push_back(parsed->payload);
            }
        }
        return out;
    }
};

// The lobby is declared last because it is built from the members above it, and the bus comes
// after the scheduler whose address it takes. Changing the order would hand out members not yet
// built.
class PlayFixture : public ::testing::Test {
protected:
    explicit PlayFixture(bool bot = false) : lobby(scheduler, bus, words, results, config(bot)) {}

    static LobbyConfig config(bool bot) {
        LobbyConfig lobbyConfig;
        lobbyConfig.bot = bot;
        lobbyConfig.botAfter = std::chrono::seconds(5);
        return lobbyConfig;
    }

    // Gives a started session that has not said hello, for tests of what comes before it.
    FakePlayer connect() {
        FakePlayer player;
        player.session = std::make_shared<PlaySession>(lobby, scheduler, player.connection);
        player.session->start();
        return player;
    }

    FakePlayer hello(const std::string& name) {
        FakePlayer player = connect();
        // The name is put into the JSON as it is, so it must hold no quotes or backslashes.
        player.text(R"({"t":"hello","name":")" + name + R"(","nation":"KR","wins":1,"losses":2})");
        return player;
    }

    // Two players in one room, each past 'b'.
    std::pair<FakePlayer, FakePlayer> matchedPair() {
        FakePlayer a = hello("Ann");
        FakePlayer b = hello("Bo");
        // Ann asks first and Bo second, so the order of the pair is also the order of asking.
        a.text(R"({"t":"quick"})");
        b.text(R"({"t":"quick"})");
        return {a, b};
    }

    testing::ManualScheduler scheduler;
    bus::LocalBus bus{&scheduler};
    room::WordBank words = room::WordBank::fromTexts({{{20, 'c'}, "2,cat,cow,"}, {{21, 'd'}, "2,deer,dog,"}});
    room::VersusResults results;
    Lobby lobby;
};

}  // namespace drelvan::play
