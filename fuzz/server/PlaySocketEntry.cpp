// PlaySocketEntry.cpp: what clients send on the play socket, as the server reads it: text frames
// (control messages) and binary frames (relay frames) from two connections into one lobby, with the
// bot, on a manual clock. Every frame the server sends back is well formed, and once everyone has
// gone and the grace periods have passed, no seat or room is left.
#include <json/json.h>

#include <memory>

#include "FuzzEntries.h"
#include "bus/LocalBus.h"
#include "core/Log.h"
#include "play/Lobby.h"
#include "play/PlaySession.h"
#include "proto/RelayFrame.h"
#include "support/server/FakeConnection.h"
#include "support/server/ManualScheduler.h"

namespace fuzz {
namespace {

using namespace drelvan;

const room::WordBank& words() {
    static const room::WordBank bank = [] {
        core::setLogEnabled(false);
        return room::WordBank::load(DRELVAN_ASSETS);
    }();
    return bank;
}

struct Client {
    std::shared_ptr<testing::FakeConnection> connection;
    std::shared_ptr<play::PlaySession> session;
};

void checkSent(const testing::FakeConnection& connection) {
    static const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    for (const std::string& text : connection.texts()) {
        Json::Value value;
        std::string errors;
        if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors) || !value.isObject() ||
            !value["t"].isString())
            fail("play_socket", "the server sent a control message that is not a typed JSON object");
    }
    for (const std::string& bytes : connection.binaries()) {
        const std::optional<proto::ServerFrame> frame = proto::parseServerFrame(bytes);
        if (!frame) fail("play_socket", "the server sent a malformed relay frame");
        if (frame->kind == proto::ServerKind::Opponent && !proto::parseOpponent(frame->payload))
            fail("play_socket", "the server sent an unreadable opponent");
    }
}

void checkRelayRoundTrip(std::string_view bytes) {
    const std::optional<proto::ClientRelay> relay = proto::parseClientRelay(bytes);
    if (relay && proto::encodeClientRelay(*relay) != bytes)
        fail("play_socket", "a relay frame read does not write back the same");
    if (!relay && bytes.size() == proto::kClientRelayBytes) {
        const auto code = static_cast<std::uint8_t>(bytes[4]);
        for (const int known : {54, 55, 56, 60, 61, 62, 117})
            if (code == known) fail("play_socket", "a relay frame of a known code refused");
    }
}

}  // namespace

// The input is a run of records: a byte naming the client (bit 0) and what happens (bits 1-2: a text
// frame, a binary frame, the clock moved on by the next byte in tenths of a second, the connection
// lost and a new one opened), then for frames a length byte and that many bytes.
int playSocket(const std::uint8_t* data, std::size_t size) {
    testing::ManualScheduler scheduler;
    bus::LocalBus bus(&scheduler);
    room::VersusResults results;
    play::LobbyConfig config;
    config.bot = true;
    config.botAfter = std::chrono::seconds(5);
    play::Lobby lobby(scheduler, bus, words(), results, config);
    std::vector<std::shared_ptr<testing::FakeConnection>> connections;
    Client clients[2];
    auto open = [&](Client& client) {
        client.connection = std::make_shared<testing::FakeConnection>();
        connections.push_back(client.connection);
        client.session = std::make_shared<play::PlaySession>(lobby, scheduler, client.connection);
        client.session->start();
    };
    open(clients[0]);
    open(clients[1]);

    std::size_t at = 0;
    while (at < size) {
        const std::uint8_t head = data[at++];
        Client& client = clients[head & 1];
        const int what = (head >> 1) & 3;
        if (what == 2) {
            const int tenths = at < size ? data[at++] : 1;
            scheduler.advance(std::chrono::milliseconds(100 * tenths));
            continue;
        }
        if (what == 3) {
            client.session->onEnded(net::ConnectionEnd::Lost, 0);
            open(client);
            continue;
        }
        std::size_t length = at < size ? data[at++] : 0;
        if (length > size - at) length = size - at;
        const std::string_view frame(reinterpret_cast<const char*>(data + at), length);
        at += length;
        if (what == 0) {
            client.session->onText(frame);
        } else {
            checkRelayRoundTrip(frame);
            client.session->onBinary(frame);
        }
        scheduler.runDue();
    }
    for (Client& client : clients) client.session->onEnded(net::ConnectionEnd::PeerClosed, 1000);
    scheduler.advance(std::chrono::minutes(10));
    for (const auto& connection : connections) checkSent(*connection);
    if (lobby.seats() != 0 || lobby.rooms() != 0)
        fail("play_socket", "seats or rooms left after everyone has gone");
    return 0;
}

}  // namespace fuzz
