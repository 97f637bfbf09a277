// A room with the bot rebuilt from its journal on another process: a new bot takes the seat,
// catches up on what the seat exchanged with the room without acting, and plays on from there.
// Nothing the bot before did is done again and nothing is lost, wherever the first process died.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "room/Bot.h"
#include "support/server/ManualScheduler.h"
#include "support/server/RoomRecorder.h"

namespace drelvan::room {
namespace {

using proto::HostCode;
using testing::laneFrames;
using testing::ManualScheduler;
using testing::ResultLog;

constexpr int kPerson = 0;
constexpr int kBotSeat = 1;
constexpr auto kStep = std::chrono::milliseconds(100);

// A stored seed gives a room and its rebuild the same draws, in order.
RandomDraw countingDraws(unsigned step) {
    auto next = std::make_shared<unsigned>(0);
    return [next, step](unsigned bound) { return (*next += step) % bound; };
}

// One process's copy of the room: its clock, streams, results, the room and a bot for its seat.
struct Process {
    ManualScheduler scheduler;
    bus::LocalRoomStreams streams;
    VersusResults results;
    std::shared_ptr<ResultLog> log = std::make_shared<ResultLog>();
    std::shared_ptr<Room> room;
    std::shared_ptr<Bot> bot;

    Process(const WordBank& words, const SeatProfile& person, const SeatProfile& botCard, unsigned botDraws) {
        results.add(log);
        RoomContext context{streams, scheduler, words, results, countingDraws(1), [](const std::string&) {}};
        context.journal = true;
        room = std::make_shared<Room>("r", std::array<SeatProfile, 2>{person, botCard}, std::move(context));
        bot = std::make_shared<Bot>(botCard, countingDraws(botDraws), scheduler, words);
    }
};

// The person plays as a game does, from what its seat's stream says: it offers at the first 'b',
// misses on each of its turns, and asks for a rematch (with its next offers) after a result.
struct Person {
    explicit Person(const WordBank& bank) : words(bank) {}

    const WordBank& words;
    std::uint32_t sent = 0;
    std::size_t read = 0;
    bool seenStart = false;
    bool offered = false;
    bool askedRematch = false;
    std::string word;
    int firstMover = kPerson;
    std::optional<Round> round;  // seated as in the room
    int rounds = 0;
    std::vector<proto::Opponent> cards;

    void relay(Process& process, HostCode code, int a = 0, int b = 0) {
        const Room::Verdict verdict = process.room->relay(kPerson, proto::ClientRelay{++sent, code, a, b});
        EXPECT_TRUE(verdict.accepted) << verdict.reason;
    }

    void readNew(Process& process) {
        const std::vector<std::string> frames = laneFrames(process.streams, "r", kPerson);
        for (; read < frames.size(); ++read) {
            const proto::ServerFrame frame = *proto::parseServerFrame(frames[read]);
            if (frame.kind == proto::ServerKind::Opponent) {
                cards.push_back(*proto::parseOpponent(frame.payload));
                continue;
            }
            const std::string& m = frame.payload;
            if (m[0] == 'b') {
                seenStart = true;
                round.reset();
                askedRematch = false;
            } else if (m[0] == 'f') {
                word = *words.word(m[1], m[3], m[4]);
                firstMover = m[2] == 0 ? kPerson : kBotSeat;
            } else if (m[0] == 'g') {
                ++rounds;
                round.emplace(word, firstMover);
            } else if (m[0] == 'h') {
                EXPECT_EQ(round->press(kBotSeat, m[1], m[2] != 0), Round::Key::Applied)
                    << "the bot's key fits";
            }
        }
    }

    void act(Process& process) {
        if (seenStart && !offered) {
            offered = true;
            relay(process, HostCode::WordOffer, 'c', 0);
            relay(process, HostCode::CategoryOffer, 20);
        } else if (round && round->over() && !askedRematch) {
            askedRematch = true;
            relay(process, HostCode::WordOffer, 'c', 0);
            relay(process, HostCode::CategoryOffer, 20);
            relay(process, HostCode::Rematch);
        } else if (round && !round->over() && round->mover() == kPerson) {
            for (int key = kKeys - 1; key >= 0; --key) {
                if (!round->used(key) && !round->contains(key)) {
                    round->press(kPerson, key, false);
                    relay(process, HostCode::Key, key, 0);
                    return;
                }
            }
        }
    }

    // Plays on that process's clock until the condition holds, checked before each of its moves.
    bool playUntil(Process& process, const std::function<bool()>& done) {
        for (int step = 0; step < 6000; ++step) {
            readNew(process);
            if (done()) {
                return true;
            }
            act(process);
            process.scheduler.advance(kStep);
        }
        return false;
    }

    bool midRound(int mover) const {
        return round && !round->over() && round->mover() == mover && round->moves() > 0;
    }
};

enum class Death { BeforeTheBotSat, BeforeTheAgreement, OnTheBotsTurn, OnThePersonsTurn, AtTheResult };

struct Case {
    const char* name;
    Death death;
};

class BotResume : public ::testing::TestWithParam<Case> {};

const WordBank& cabbage() {
    static const WordBank words = WordBank::fromTexts({{{20, 'c'}, "1,cabbage,"}});
    return words;
}

SeatProfile annProfile() {
    SeatProfile ann;
    ann.card = proto::Opponent{3, 4, "KR", "Ann"};
    return ann;
}

SeatProfile botFace() {
    SeatProfile face = botProfile(countingDraws(3));
    face.bot = true;
    return face;
}

TEST_P(BotResume, TheNewBotGoesOnFromWhereTheRoomWasAndNothingIsDoneTwice) {
    const Case& c = GetParam();
    const WordBank& words = cabbage();
    const SeatProfile ann = annProfile();
    const SeatProfile botCard = botFace();

    Process first(words, ann, botCard, 7919);
    Person person(words);
    first.room->start();
    if (c.death != Death::BeforeTheBotSat) {
        first.bot->sit(first.room, kBotSeat, first.streams);
    }
    const std::function<bool()> dies = [&] {
        switch (c.death) {
            case Death::BeforeTheBotSat:
            case Death::BeforeTheAgreement:
                return person.seenStart && !person.offered;
            case Death::OnTheBotsTurn:
                return person.midRound(kBotSeat);
            case Death::OnThePersonsTurn:
                return person.midRound(kPerson);
            case Death::AtTheResult:
                return !first.log->results().empty();
        }
        return false;
    };
    ASSERT_TRUE(person.playUntil(first, dies));
    const std::size_t resultsBefore = first.log->results().size();

    // The first process is gone; another rebuilds the room from the streams it left in the bus.
    Process second(words, ann, botCard, 104729);
    for (int stream = 0; stream < bus::kLanes; ++stream) {
        const std::vector<std::string> frames = laneFrames(first.streams, "r", stream);
        for (std::size_t k = 0; k < frames.size(); ++k) {
            second.streams.append("r", stream, static_cast<std::uint32_t>(k + 1), frames[k]);
        }
    }
    const std::size_t heardBefore = laneFrames(second.streams, "r", kPerson).size();
    second.bot->resume(second.room, kBotSeat, second.streams,
                       second.room->replay(laneFrames(first.streams, "r", bus::kJournalLane), kBotSeat));
    // It acts at its pace: nothing at once but the greeting of a bot that had not sat.
    second.scheduler.advance(BotPace{}.thinkShortest - std::chrono::milliseconds(1));
    EXPECT_EQ(laneFrames(second.streams, "r", kPerson).size(),
              heardBefore + (c.death == Death::BeforeTheBotSat ? 1 : 0));

    ASSERT_TRUE(person.playUntil(second, [&] { return !second.log->results().empty(); }))
        << "the round reaches a result after the takeover";
    ASSERT_EQ(second.log->results().size(), 1u) << "a result once, on the process that saw it";
    const VersusEnd end = second.log->results()[0].end;
    EXPECT_TRUE(end == VersusEnd::WordSolved || end == VersusEnd::Draw)
        << "played out, no turn left to time out";

    // Either seat's stream goes on from what the first process sent, every number once.
    for (int seat = 0; seat < 2; ++seat) {
        const std::vector<std::string> before = laneFrames(first.streams, "r", seat);
        const std::vector<std::string> after = laneFrames(second.streams, "r", seat);
        ASSERT_GE(after.size(), before.size());
        EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin())) << "seat " << seat;
    }
    // The room took every frame of the bot's, under numbers from 1 with none refused or skipped:
    // no key again, one offer a round, its record once at sitting and after each result.
    std::uint32_t botSeq = 0;
    int offers = 0;
    int records = 0;
    for (const std::string& entry : laneFrames(second.streams, "r", bus::kJournalLane)) {
        if (entry.substr(0, 2) != "r1") {
            continue;
        }
        const proto::ClientRelay frame = *proto::parseClientRelay(entry.substr(2));
        EXPECT_EQ(frame.seq, ++botSeq);
        offers += frame.code == HostCode::WordOffer ? 1 : 0;
        records += frame.code == HostCode::Record ? 1 : 0;
    }
    EXPECT_EQ(offers, person.rounds) << "one offer a round";
    EXPECT_EQ(static_cast<std::size_t>(records), 1 + resultsBefore + 1);
    EXPECT_EQ(second.room->got(kBotSeat), botSeq);
    // The same face all along.
    for (const proto::Opponent& card : person.cards) {
        EXPECT_EQ(card.name, botCard.card.name);
        EXPECT_EQ(card.nation, botCard.card.nation);
    }
}

std::string caseName(const ::testing::TestParamInfo<Case>& param) { return param.param.name; }

INSTANTIATE_TEST_SUITE_P(WhereTheFirstProcessDied, BotResume,
                         ::testing::Values(Case{"BeforeTheBotSat", Death::BeforeTheBotSat},
                                           Case{"BeforeTheAgreement", Death::BeforeTheAgreement},
                                           Case{"OnTheBotsTurn", Death::OnTheBotsTurn},
                                           Case{"OnThePersonsTurn", Death::OnThePersonsTurn},
                                           Case{"AtTheResultBeforeARematch", Death::AtTheResult}),
                         caseName);

// The journal's last entries did not reach the bus before the process died (the bot's solved word
// and its record after its solving key): the new bot sends them once it has caught up, and the
// person hears what it would have heard.
TEST(BotResumeAfterALostTail, WhatTheBotBeforeHadNotSentGoesOnceCaughtUp) {
    Process first(cabbage(), annProfile(), botFace(), 7919);
    Person person(cabbage());
    first.room->start();
    first.bot->sit(first.room, kBotSeat, first.streams);
    ASSERT_TRUE(person.playUntil(first, [&] { return !first.log->results().empty(); }));
    std::vector<std::string> journal = laneFrames(first.streams, "r", bus::kJournalLane);
    ASSERT_GE(journal.size(), 2u);
    const auto solved = proto::parseClientRelay(journal[journal.size() - 2].substr(2));
    const auto record = proto::parseClientRelay(journal.back().substr(2));
    ASSERT_TRUE(solved && record);
    ASSERT_EQ(journal[journal.size() - 2].substr(0, 2), "r1");
    ASSERT_EQ(solved->code, HostCode::WordSolved) << "the bot solved the word";
    ASSERT_EQ(record->code, HostCode::Record);
    journal.resize(journal.size() - 2);

    // The streams hold what the shorter journal sends, as they would have: a frame goes to the bus
    // after its event's entry.
    Process second(cabbage(), annProfile(), botFace(), 104729);
    for (std::size_t k = 0; k < journal.size(); ++k) {
        second.streams.append("r", bus::kJournalLane, static_cast<std::uint32_t>(k + 1), journal[k]);
    }
    second.bot->resume(second.room, kBotSeat, second.streams, second.room->replay(journal, kBotSeat));
    EXPECT_EQ(second.room->got(kBotSeat), record->seq);
    ASSERT_EQ(second.log->results().size(), 1u) << "the round ends on the process that took it over";
    EXPECT_EQ(second.log->results()[0].end, VersusEnd::WordSolved);
    EXPECT_TRUE(second.log->results()[0].winner.bot);
    EXPECT_EQ(laneFrames(second.streams, "r", kPerson), laneFrames(first.streams, "r", kPerson))
        << "the person hears the same frames under the same numbers: 'k', then the bot's record";
    const std::vector<std::string> entries = laneFrames(second.streams, "r", bus::kJournalLane);
    ASSERT_EQ(entries.size(), journal.size() + 2);
    EXPECT_EQ(proto::parseClientRelay(entries[entries.size() - 2].substr(2))->seq, solved->seq);
    EXPECT_EQ(proto::parseClientRelay(entries.back().substr(2))->code, HostCode::Record);
}

}  // namespace
}  // namespace drelvan::room
