// The play protocol of one connection: hello and welcome, the lobby's requests, and every bad
// input with its close code and reason.
#include <gtest/gtest.h>

#include "PlayFixture.h"
#include "play/PlayLimits.h"
#include "play/PlaySession.h"
#include "proto/CloseCodes.h"

namespace drelvan::play {
namespace {

using proto::HostCode;

// Plays whole conversations against a session through fake players and checks the texts, binary
// frames and close codes that come back. A player starts from connect(), which has said nothing
// yet, from hello(), or from matchedPair(), which puts two greeted players in one room. Lobby
// requests travel as JSON texts and game moves as binary relay frames numbered by the player's own
// sent counter. Time passes only when a test advances the shared scheduler, and a dropped or
// closed connection takes effect on the room once the test calls onEnded. The bot tests at the end
// use the same fixture with its bot switched on.
class PlaySessionTest : public PlayFixture {};

TEST_F(PlaySessionTest, HelloGetsASecretSeatAndPingGetsPong) {
    FakePlayer player = hello("Ann");
    // The seat is the secret a later resume presents, together with the room, to take the place
    // back, so two players must not get the same one.
    const std::string seat = player.field("seat");
    EXPECT_EQ(seat.size(), 32u);
    FakePlayer other = hello("Bo");
    EXPECT_NE(other.field("seat"), seat);
    player.text(R"({"t":"ping"})");
    EXPECT_EQ(player.lastText(), R"({"t":"pong"})");
    // A close code of 0 stands for a connection the server has not closed; the tests below rely on
    // the same reading.
    EXPECT_EQ(player.connection->closeCode(), 0);
}

TEST_F(PlaySessionTest, BadInputsCloseWithTheirCodeAndReason) {
    // A true flag sends the data as a JSON text, a false one hands it to the session as a binary
    // relay frame.
    struct Frame {
        bool text;
        std::string data;
    };
    // The reason is a fragment searched for in the full close reason, so wording around it may
    // change without breaking a case.
    struct Case {
        const char* name;
        bool sayHello;
        std::vector<Frame> frames;
        std::uint16_t code;
        const char* reason;
    };
    // A well-formed relay frame, so the cases that send it whole fail for the state of the
    // connection and not for its bytes. Cut to 12 bytes it becomes the short frame, and a changed
    // byte at offset 4, just after the four of the sequence number, makes the unknown host
    // message.
    const std::string relay13 = proto::encodeClientRelay({1, HostCode::Key, 0, 0});
    // The reason also pins which check comes first. The text with two "t" keys is sent before any
    // hello, yet must be refused as malformed JSON, so parsing fails before the type is looked at.
    // Valid JSON can get that reason too: "[1,2]" is not an object, and the nested case puts five
    // arrays inside the object, six levels in all.
    const Case cases[] = {
        {"malformed JSON", false, {{true, "{\"t\":"}}, proto::kClosePolicy, "malformed JSON"},
        {"not an object", false, {{true, "[1,2]"}}, proto::kClosePolicy, "malformed JSON"},
        {"no type", false, {{true, "{\"x\":1}"}}, proto::kClosePolicy, "without a type"},
        {"unknown type", true, {{true, "{\"t\":\"dance\"}"}}, proto::kClosePolicy, "unknown message type"},
        {"a request before hello", false, {{true, "{\"t\":\"quick\"}"}}, proto::kClosePolicy, "before hello"},
        {"a relay frame before hello", false, {{false, relay13}}, proto::kClosePolicy, "before hello"},
        {"a second hello",
         true,
         {{true, R"({"t":"hello","name":"x","nation":"","wins":0,"losses":0})"}},
         proto::kClosePolicy,
         "second hello"},
        {"a resume after hello",
         true,
         {{true, R"({"t":"resume","seat":"a","room":"b","last":0})"}},
         proto::kClosePolicy,
         "resume after hello"},
        {"a relay frame outside a room", true, {{false, relay13}}, proto::kClosePolicy, "not in"},
        {"a short relay frame",
         true,
         {{false, relay13.substr(0, 12)}},
         proto::kClosePolicy,
         "malformed relay"},
        {"an unknown host message",
         true,
         {{false, proto::encodeClientRelay({1, HostCode::Key, 0, 0}).replace(4, 1, "\x63")}},
         proto::kClosePolicy,
         "malformed relay"},
        {"a nation that is not letters",
         false,
         {{true, R"({"t":"hello","name":"x","nation":"1!","wins":0,"losses":0})"}},
         proto::kClosePolicy,
         "nation"},
        {"a nation too long",
         false,
         {{true, R"({"t":"hello","name":"x","nation":"KOR","wins":0,"losses":0})"}},
         proto::kClosePolicy,
         "nation"},
        {"a negative record",
         false,
         {{true, R"({"t":"hello","name":"x","nation":"KR","wins":-1,"losses":0})"}},
         proto::kClosePolicy,
         "record"},
        {"a record that is not a number",
         false,
         {{true, R"({"t":"hello","name":"x","nation":"KR","wins":"3","losses":0})"}},
         proto::kClosePolicy,
         "record"},
        {"a name that is not text",
         false,
         {{true, R"({"t":"hello","name":5,"nation":"KR","wins":0,"losses":0})"}},
         proto::kClosePolicy,
         "name"},
        {"a resume of an unknown seat",
         false,
         {{true, R"({"t":"resume","seat":"00000000000000000000000000000000","room":"r","last":0})"}},
         proto::kClosePolicy,
         "unknown seat"},
        {"a join code that is not text",
         true,
         {{true, R"({"t":"join","code":7})"}},
         proto::kClosePolicy,
         "code"},
        {"duplicate keys",
         false,
         {{true, R"({"t":"ping","t":"quick"})"}},
         proto::kClosePolicy,
         "malformed JSON"},
        {"nested too deep",
         false,
         {{true, R"({"t":"ping","x":[[[[[1]]]]]})"}},
         proto::kClosePolicy,
         "malformed JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh connection for each case, since the one before it has been closed. Cases without
        // a hello either test the greeting itself or must fail before one is needed.
        FakePlayer player = c.sayHello ? hello("P") : connect();
        for (const Frame& frame : c.frames) {
            if (frame.text) {
                player.text(frame.data);
            } else {
                player.session->onBinary(frame.data);
            }
        }
        EXPECT_EQ(player.connection->closeCode(), c.code);
        EXPECT_NE(player.connection->closeReason().find(c.reason), std::string::npos)
            << player.connection->closeReason();
    }
}

// Both players connect before the clock moves, so the same advance reaches the deadline of each.
// It closes the silent one and shows that a hello lifts the deadline for the other.
TEST_F(PlaySessionTest, AHelloNotSentInTimeClosesWith4000) {
    FakePlayer silent = connect();
    FakePlayer greeted = hello("Ann");
    scheduler.advance(kHelloTimeout);
    EXPECT_EQ(silent.connection->closeCode(), proto::kCloseHandshakeTimeout);
    EXPECT_EQ(greeted.connection->closeCode(), 0);
}

TEST_F(PlaySessionTest, GuessingCodesIsCutOff) {
    FakePlayer player = hello("Ann");
    // One guess short of the limit: these are answered with an error and leave the connection
    // open, so the next unknown code is the one that closes it.
    for (int i = 0; i < kMaxUnknownCodes - 1; ++i) {
        player.text(R"({"t":"join","code":"ZZZZZ2"})");
        EXPECT_NE(player.lastText().find("unknown-code"), std::string::npos);
    }
    EXPECT_EQ(player.connection->closeCode(), 0);
    // The same code in lower case still counts as a guess.
    player.text(R"({"t":"join","code":"zzzzz2"})");
    EXPECT_EQ(player.connection->closeCode(), proto::kClosePolicy);
}

TEST_F(PlaySessionTest, QuickMatchPairsTwoPlayersIntoOneRoom) {
    auto [a, b] = matchedPair();
    // Index 1 because the answer to the hello is the first text.
    EXPECT_NE(a.connection->texts()[1].find("queued"), std::string::npos);
    EXPECT_FALSE(a.field("room").empty());
    EXPECT_EQ(a.field("room"), b.field("room"));
    // The opponent's card also arrives as a binary frame, but messages() leaves it out and lists
    // the host messages alone.
    EXPECT_EQ(a.messages(), std::vector<std::string>{"b"});
    EXPECT_EQ(b.messages(), std::vector<std::string>{"b"});
    b.text(R"({"t":"quick"})");
    EXPECT_NE(b.lastText().find("in-room"), std::string::npos)
        << "a request during a game is refused, not closed";
    EXPECT_EQ(b.connection->closeCode(), 0);
}

TEST_F(PlaySessionTest, AnInvitationCodeJoinsItsFriendAndACancelWithdrawsIt) {
    FakePlayer owner = hello("Ann");
    FakePlayer friendly = hello("Bo");
    owner.text(R"({"t":"invite"})");
    const std::string code = owner.field("code");
    ASSERT_EQ(code.size(), 6u);
    EXPECT_NE(owner.lastText().find("\"expires\":300"), std::string::npos);
    std::string lower = code;
    for (char& c : lower) {
        // The cast to unsigned char is needed because std::tolower is undefined for a negative
        // char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Joining in lower case must work, as a person may type the code that way.
    friendly.text(R"({"t":"join","code":")" + lower + R"("})");
    EXPECT_EQ(owner.field("room"), friendly.field("room"));
    EXPECT_FALSE(owner.field("room").empty());

    // New players are needed here: the first two now share a room, where a lobby request is
    // refused.
    FakePlayer again = hello("Cy");
    FakePlayer late = hello("Di");
    again.text(R"({"t":"invite"})");
    const std::string withdrawn = again.field("code");
    again.text(R"({"t":"cancel"})");
    late.text(R"({"t":"join","code":")" + withdrawn + R"("})");
    EXPECT_NE(late.lastText().find("unknown-code"), std::string::npos);
}

TEST_F(PlaySessionTest, ADeclineTellsTheOwner) {
    FakePlayer owner = hello("Ann");
    FakePlayer other = hello("Bo");
    owner.text(R"({"t":"invite"})");
    other.text(R"({"t":"decline","code":")" + owner.field("code") + R"("})");
    // The whole text is compared, so the notice carries nothing about who declined.
    EXPECT_EQ(owner.lastText(), R"({"t":"declined"})");
}

TEST_F(PlaySessionTest, AForgedSequenceNumberClosesTheSenderAndTheOtherHearsJ) {
    auto [a, b] = matchedPair();
    a.relay(HostCode::Record, 1, 1);
    // The next relay counts up from here and carries 8, while the room has taken 1 and expects 2.
    a.sent = 7;
    a.relay(HostCode::Record, 1, 1);
    EXPECT_EQ(a.connection->closeCode(), proto::kClosePolicy);
    EXPECT_NE(a.connection->closeReason().find("sequence number 8 where 2 was due"), std::string::npos);
    // The test reports the end that the server's own close brings; the session then gives up the
    // seat and the other player hears 'j'.
    a.session->onEnded(net::ConnectionEnd::ServerClosed, proto::kClosePolicy);
    EXPECT_EQ(b.messages().back(), "j");
}

TEST_F(PlaySessionTest, ALostSeatResumesWithWhatItMissedOnceAndInOrder) {
    auto [a, b] = matchedPair();
    a.relay(HostCode::WordOffer, 'c', 0);
    a.relay(HostCode::CategoryOffer, 20);
    const std::string seat = a.field("seat");
    const std::string room = a.field("room");
    // This is 2, the last frame number the player saw, and it becomes "last" in the resume below.
    const std::size_t before = a.connection->binaries().size();  // the card and 'b'
    // A lost connection keeps the seat for a while, unlike the clean close tested further down.
    a.session->onEnded(net::ConnectionEnd::Lost, 0);
    b.relay(HostCode::WordOffer, 'd', 1);
    b.relay(HostCode::CategoryOffer, 21);  // the agreement goes to the absent seat too
    b.relay(HostCode::Record, 9, 9);

    // A wrong secret, or the right one for another room, resumes nothing.
    FakePlayer thief = connect();
    thief.text(R"({"t":"resume","seat":")" + std::string(32, 'a') + R"(","room":")" + room +
               R"(","last":0})");
    EXPECT_EQ(thief.connection->closeCode(), proto::kClosePolicy);
    // The right seat with the wrong room is refused without using the seat up, since the same
    // secret must still resume below.
    FakePlayer wrongRoom = connect();
    wrongRoom.text(R"({"t":"resume","seat":")" + seat + R"(","room":"elsewhere","last":0})");
    EXPECT_EQ(wrongRoom.connection->closeCode(), proto::kClosePolicy);

    FakePlayer back = connect();
    back.text(R"({"t":"resume","seat":")" + seat + R"(","room":")" + room + R"(","last":)" +
              std::to_string(before) + "}");
    EXPECT_NE(back.lastText().find("\"resumed\""), std::string::npos);
    EXPECT_EQ(back.field("room"), room);
    EXPECT_NE(back.lastText().find("\"got\":2"), std::string::npos) << "both offers were taken";
    const auto frames = back.connection->binaries();
    ASSERT_EQ(frames.size(), 3u) << "'f', 'g' and the card, nothing twice";
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // With 2 frames seen before the loss, the missed ones must be numbered 3, 4 and 5.
        EXPECT_EQ(proto::parseServerFrame(frames[i])->seq, before + 1 + i);
    }
    EXPECT_EQ(back.messages()[0][0], 'f');
    EXPECT_EQ(back.messages()[1], "g");
    // The new fake player counts from its own start, so it is set to the two offers the room
    // already took; the next relay then carries 3, the number that is due.
    back.sent = 2;
    back.relay(HostCode::Record, 3, 3);
    EXPECT_EQ(back.connection->closeCode(), 0);
    // Well beyond the 9 seconds after which the next test sees an absent seat reported, so a leave
    // timer still running from the loss would have fired by now.
    scheduler.advance(std::chrono::seconds(20));
    EXPECT_NE(b.messages().back(), "j") << "the seat came back within the grace";
}

TEST_F(PlaySessionTest, ASeatNotBackInTimeIsReportedLeftAndALateResumeEndsTheRoom) {
    auto [a, b] = matchedPair();
    const std::string seat = a.field("seat");
    const std::string room = a.field("room");
    a.session->onEnded(net::ConnectionEnd::Lost, 0);
    scheduler.advance(std::chrono::seconds(9));
    EXPECT_EQ(b.messages().back(), "j");
    FakePlayer late = connect();
    // The card and 'b' were frames 1 and 2, so with "last" at 2 only the 'j' sent after the loss
    // is still owed.
    late.text(R"({"t":"resume","seat":")" + seat + R"(","room":")" + room + R"(","last":2})");
    EXPECT_EQ(late.messages(), std::vector<std::string>{"j"});
    // Being queued instead of refused with "in-room" shows that the late resume released the
    // player from the ended room.
    late.text(R"({"t":"quick"})");
    EXPECT_NE(late.lastText().find("queued"), std::string::npos) << "back in the lobby";

    scheduler.advance(std::chrono::seconds(60));
    FakePlayer gone = connect();
    gone.text(R"({"t":"resume","seat":")" + seat + R"(","room":")" + room + R"(","last":2})");
    EXPECT_EQ(gone.connection->closeCode(), proto::kClosePolicy) << "the seat is forgotten after its hold";
}

// No clock is advanced here: a normal close by the peer gets no grace, and the other player hears
// 'j' immediately.
TEST_F(PlaySessionTest, ACleanCloseLeavesTheRoomAtOnce) {
    auto [a, b] = matchedPair();
    a.session->onEnded(net::ConnectionEnd::PeerClosed, proto::kCloseNormal);
    EXPECT_EQ(b.messages().back(), "j");
}

class BotLobbyTest : public PlayFixture {
protected:
    BotLobbyTest() : PlayFixture(true) {}
};

TEST_F(BotLobbyTest, AWaitingPlayerGetsTheBotAfterItsTime) {
    FakePlayer player = hello("Ann");
    player.text(R"({"t":"quick"})");
    scheduler.advance(std::chrono::seconds(5));
    EXPECT_FALSE(player.field("room").empty());
    // Runs what is already due without moving the clock, so the bot can take its seat and the
    // start can reach the player.
    scheduler.runDue();
    EXPECT_EQ(player.messages(), std::vector<std::string>{"b"});
    player.relay(HostCode::WordOffer, 'c', 0);
    player.relay(HostCode::CategoryOffer, 20);
    // The bot offered at once; the agreement follows the player's offers.
    ASSERT_EQ(player.messages().size(), 3u);
    EXPECT_EQ(player.messages()[1][0], 'f');
    EXPECT_EQ(player.messages()[2], "g");
}

}  // namespace
}  // namespace drelvan::play
