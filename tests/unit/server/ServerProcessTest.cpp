// The real drelvan-server on loopback, played by native WebSocket clients.
#include <gtest/gtest.h>

#include <set>

#include "client/PlayClient.h"
#include "room/WordBank.h"
#include "support/server/ServerProcess.h"
#include "support/server/TestPlayer.h"

namespace drelvan {
namespace {

using proto::HostCode;
using testing::ServerProcess;
using testing::TestPlayer;

// Plays versus rounds against a running server process and checks what the clients receive. A
// round goes from the queue to a match, the opponent's card, 'b', both players' offers, the agreed
// word ('f'), 'g', then the typed keys ('h') until the word is done ('k'). The reads must follow
// that order, since a message left unread would be taken for the next one expected.
// readAgreement() decodes where the word stands in the bank, and words() supplies its spelling,
// which the 'f' message does not carry.
struct AgreedRound {
    int category = 0;
    bool movesFirst = false;
    char letter = 0;
    int index = 0;
};

// Byte 2 is 0 for the player who moves first. The bytes 'f', 20, 0, 'c', 3 give category 20,
// movesFirst true, letter 'c' and index 3.
AgreedRound readAgreement(const std::string& message) {
    EXPECT_EQ(message.size(), 5u);
    EXPECT_EQ(message[0], 'f');
    return AgreedRound{static_cast<std::int8_t>(message[1]), message[2] == 0, message[3],
                       static_cast<std::int8_t>(message[4])};
}

// The bank is loaded at the first call and then kept, so the reference stays valid for later
// tests.
const room::WordBank& words() {
    static const room::WordBank bank = room::WordBank::load(DRELVAN_ASSETS);
    return bank;
}

TEST(ServerProcess, PrintsItsPortFirstAndAnswersHealth) {
    ServerProcess server({"--no-bot"});
    EXPECT_EQ(server.firstLine(), "drelvan-server listening on 127.0.0.1:" + std::to_string(server.port()));
    const client::HttpAnswer health = client::httpRequest("127.0.0.1", server.port(), "GET", "/healthz");
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body, "ok");
    EXPECT_EQ(client::httpRequest("127.0.0.1", server.port(), "GET", "/nothing-here").status, 404);
    EXPECT_EQ(server.stop(), 0);
}

TEST(ServerProcess, TwoPlayersPlayARoundToAWinAndALoss) {
    ServerProcess server({"--no-bot"});
    TestPlayer first(server.port(), "Ann");
    TestPlayer second(server.port(), "Bo");
    first.send(R"({"t":"quick"})");
    // Reading the "queued" reply before the second player asks makes sure the first one is already
    // waiting.
    EXPECT_NE(first.text().find("queued"), std::string::npos);
    second.send(R"({"t":"quick"})");
    const std::string room = first.matched();
    EXPECT_EQ(second.matched(), room);

    // Each sees the other's card, then 'b'.
    for (TestPlayer* player : {&first, &second}) {
        const proto::ServerFrame card = player->frame();
        ASSERT_EQ(card.kind, proto::ServerKind::Opponent);
        const auto opponent = proto::parseOpponent(card.payload);
        ASSERT_TRUE(opponent.has_value());
        EXPECT_EQ(opponent->name, player == &first ? "Bo" : "Ann");
        EXPECT_EQ(opponent->nation, "KR");
        EXPECT_EQ(player->message(), "b");
    }
    // The two offers differ in category, letter and index, so the agreement shows whose offer was
    // taken.
    first.relay(HostCode::WordOffer, 'c', 3);
    first.relay(HostCode::CategoryOffer, 20);
    second.relay(HostCode::WordOffer, 'd', 4);
    second.relay(HostCode::CategoryOffer, 21);

    const AgreedRound a = readAgreement(first.message());
    const AgreedRound b = readAgreement(second.message());
    EXPECT_EQ(a.category, b.category);
    EXPECT_EQ(a.letter, b.letter);
    EXPECT_EQ(a.index, b.index);
    EXPECT_NE(a.movesFirst, b.movesFirst);
    // One offer must win as a whole: a mix such as category 20 with letter 'd' fails.
    EXPECT_TRUE((a.category == 20 && a.letter == 'c' && a.index == 3) ||
                (a.category == 21 && a.letter == 'd' && a.index == 4));
    EXPECT_EQ(first.message(), "g");
    EXPECT_EQ(second.message(), "g");

    // The first mover types the word's letters: every one a hit, so the turn stays.
    TestPlayer& mover = a.movesFirst ? first : second;
    TestPlayer& other = a.movesFirst ? second : first;
    const std::string word = *words().word(a.category, a.letter, a.index);
    std::string typed;
    for (const char c : word) {
        // A repeated letter is sent once: "banana" would send b, a and n.
        if (typed.find(c) == std::string::npos) {
            typed += c;
            mover.relay(HostCode::Key, c - 'a', 1);
        }
    }
    mover.relay(HostCode::WordSolved, 0);
    for (const char c : typed) {
        // Built from a list of chars because the letter 'a' travels as byte 0, which would end a C
        // string early.
        EXPECT_EQ(other.message(), std::string({'h', static_cast<char>(c - 'a'), 1}));
    }
    EXPECT_EQ(other.message(), "k");

    mover.client().close(1000);
    // The player left behind is told with 'j' when the other one closes.
    EXPECT_EQ(other.message(), "j");
    EXPECT_EQ(server.stop(), 0);
}

TEST(ServerProcess, TheBotJoinsAWaitingPlayerAndPlaysARoundToAResult) {
    ServerProcess server({"--bot-after", "0.2"});
    TestPlayer player(server.port(), "Cy");
    player.send(R"({"t":"quick"})");
    player.matched();
    const proto::ServerFrame card = player.frame();
    ASSERT_EQ(card.kind, proto::ServerKind::Opponent);
    EXPECT_FALSE(proto::parseOpponent(card.payload)->name.empty());
    EXPECT_EQ(player.message(), "b");
    // The bot's offer is not known here, so the word is later looked up from the agreement,
    // whichever offer won.
    player.relay(HostCode::WordOffer, 'e', 2);
    player.relay(HostCode::CategoryOffer, 22);
    const AgreedRound round = readAgreement(player.message());
    EXPECT_EQ(player.message(), "g");
    const std::string word = *words().word(round.category, round.letter, round.index);

    // The player types the word's letters on its turns; the bot plays its own turns in between.
    std::string open;
    bool myTurn = round.movesFirst;
    bool solved = false;
    while (!solved) {
        if (myTurn) {
            for (const char c : word) {
                if (open.find(c) == std::string::npos) {
                    open += c;
                    player.relay(HostCode::Key, c - 'a', 1);
                }
            }
            player.relay(HostCode::WordSolved, 0);
            solved = true;
            break;
        }
        const std::string message = player.message();
        ASSERT_EQ(message.size(), 3u) << "unexpected message " << message;
        ASSERT_EQ(message[0], 'h');
        const char letter = static_cast<char>('a' + message[1]);
        const bool hit = word.find(letter) != std::string::npos;
        EXPECT_EQ(message[2] != 0, hit) << "the bot's hit flag is honest";
        if (hit) {
            open += letter;
            // The set counts distinct letters: a word like "banana" is complete at three. A hit
            // that completes it is followed by 'k'; any other hit leaves the turn with the bot.
            if (open.size() == std::set<char>(word.begin(), word.end()).size()) {
                EXPECT_EQ(player.message(), "k");  // the bot solved it
                break;
            }
        } else {
            // A miss passes the turn, so the next pass types what is still closed.
            myTurn = true;
        }
    }

    // A rematch: the bot asks for one by itself, so the player's request gets 'b' and a new round.
    player.relay(HostCode::WordOffer, 'a', 1);
    player.relay(HostCode::CategoryOffer, 23);
    player.relay(HostCode::Rematch, 0);
    EXPECT_EQ(player.message(), "b");
    EXPECT_EQ(player.message()[0], 'f');
    EXPECT_EQ(player.message(), "g");
    player.client().close(1000);
    EXPECT_EQ(server.stop(), 0);
}

}  // namespace
}  // namespace drelvan
