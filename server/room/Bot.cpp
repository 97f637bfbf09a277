#include "room/Bot.h"

#include <array>

#include "core/Log.h"
#include "room/RoomLimits.h"

namespace drelvan::room {

namespace {

using proto::HostCode;

constexpr const char* kBotNames[] = {"Mira",  "Tomas", "Aiko",  "Lena", "Ravi",  "Sofia", "Jonah", "Yuna",
                                     "Pablo", "Ines",  "Malik", "Nora", "Kenji", "Zoe",   "Omar",  "Elif",
                                     "Lukas", "Ana",   "Dev",   "Hana", "Marco", "Ivy",   "Teo",   "Sana"};
constexpr const char* kBotNations[] = {"US", "GB", "KR", "JP", "DE", "FR", "BR", "IN",
                                       "ES", "IT", "TR", "MX", "CA", "SE", "ID", "VN"};
constexpr int kMostRecordRounds = 80;
// The bot's own round mirror: seat 0 is the bot, seat 1 its opponent.
constexpr int kBotSeat = 0;
constexpr int kOpponentSeat = 1;
constexpr auto kOpponentClock = kTurnTime + std::chrono::seconds(1);

template <std::size_t N>
const char* pick(const char* const (&table)[N], const RandomDraw& draw) {
    return table[draw(static_cast<unsigned>(N))];
}

}  // namespace

SeatProfile botProfile(const RandomDraw& draw) {
    SeatProfile profile;
    profile.bot = true;
    profile.card.name = pick(kBotNames, draw);
    profile.card.nation = pick(kBotNations, draw);
    const int rounds = static_cast<int>(draw(kMostRecordRounds));
    profile.card.wins = static_cast<int>(draw(static_cast<unsigned>(rounds) + 1));
    profile.card.losses = rounds - profile.card.wins;
    return profile;
}

Bot::Bot(SeatProfile profile, RandomDraw draw, core::Scheduler& scheduler, const WordBank& words,
         BotPace pace)
    : profile_(std::move(profile)),
      draw_(std::move(draw)),
      scheduler_(scheduler),
      words_(words),
      pace_(pace) {
    profile_.player = "bot";
}

Bot::~Bot() {
    timer_.cancel();
    idle_.cancel();
    subscription_.cancel();
}

void Bot::sit(const std::shared_ptr<Room>& room, int seat, bus::RoomStreams& streams) {
    std::lock_guard lock(mutex_);
    room_ = room;
    seat_ = seat;
    subscription_ = streams.subscribe(room->id(), seat, 0,
                                      [weak = weak_from_this()](std::uint32_t, const std::string& frame) {
                                          if (auto self = weak.lock()) {
                                              self->onFrame(frame);
                                          }
                                      });
    offer();
    relay(HostCode::Record, profile_.card.wins, profile_.card.losses);
}

void Bot::onFrame(std::string frame) {
    // Called inside the room's send: queue the frame and read it on a task of its own.
    std::lock_guard lock(inboxMutex_);
    inbox_.push_back(std::move(frame));
    if (!draining_) {
        draining_ = true;
        scheduler_.after(core::Duration::zero(), [weak = weak_from_this()] {
            if (auto self = weak.lock()) {
                self->drain();
            }
        });
    }
}

void Bot::drain() {
    for (;;) {
        std::string frame;
        {
            std::lock_guard lock(inboxMutex_);
            if (inbox_.empty()) {
                draining_ = false;
                return;
            }
            frame = std::move(inbox_.front());
            inbox_.pop_front();
        }
        std::lock_guard lock(mutex_);
        handle(frame);
    }
}

void Bot::handle(const std::string& bytes) {
    const std::optional<proto::ServerFrame> frame = proto::parseServerFrame(bytes);
    if (!frame || frame->kind != proto::ServerKind::ByteMessage || frame->payload.empty() ||
        phase_ == Phase::Gone) {
        return;
    }
    handleMessage(frame->payload);
}

void Bot::handleMessage(const std::string& message) {
    switch (message[0]) {
        case 'b':
            idle_.cancel();
            phase_ = Phase::Waiting;
            round_.reset();
            ++generation_;
            return;
        case 'f': {
            if (message.size() < 5) {
                return;
            }
            category_ = static_cast<std::int8_t>(message[1]);
            botFirst_ = message[2] == 0;
            const std::optional<std::string> word =
                words_.word(category_, message[3], static_cast<std::int8_t>(message[4]));
            if (!word) {
                leave(33);
                return;
            }
            word_ = *word;
            phase_ = Phase::Agreed;
            return;
        }
        case 'g':
            if (phase_ != Phase::Agreed) {
                leave(33);
                return;
            }
            phase_ = Phase::Playing;
            round_.emplace(word_, botFirst_ ? kBotSeat : kOpponentSeat);
            if (botFirst_) {
                scheduleMove(pace_.firstMoveExtra);
            } else {
                watchOpponent();
            }
            return;
        case 'h': {
            if (phase_ != Phase::Playing || message.size() < 3) {
                return;
            }
            const int key = static_cast<std::int8_t>(message[1]);
            if (key < 0 || key >= kKeys ||
                round_->press(kOpponentSeat, key, message[2] != 0) != Round::Key::Applied) {
                core::logLine("bot: the opponent's key does not fit the round, leaving");
                leave(0);
                return;
            }
            if (round_->drawn()) {
                roundOver(0);
            } else if (round_->mover() == kBotSeat) {
                scheduleMove(core::Duration::zero());
            } else if (!round_->solved()) {
                watchOpponent();
            }
            return;
        }
        case 'k':
            if (phase_ == Phase::Playing) {
                roundOver(-1);
            }
            return;
        case 'j':
            phase_ = Phase::Gone;
            ++generation_;
            timer_.cancel();
            idle_.cancel();
            subscription_.cancel();
            return;
        default:
            return;
    }
}

void Bot::offer() {
    category_ = kFirstCategory + static_cast<int>(draw_(kLastCategory - kFirstCategory + 1));
    const char letter = static_cast<char>('a' + draw_(26));
    const int count = words_.agreeableCount(category_, letter);
    const int index = count > 0 ? static_cast<int>(draw_(static_cast<unsigned>(count))) : 0;
    relay(HostCode::WordOffer, letter, index);
    relay(HostCode::CategoryOffer, category_);
}

void Bot::relay(HostCode code, std::int32_t a, std::int32_t b) {
    const std::shared_ptr<Room> room = room_.lock();
    if (!room) {
        return;
    }
    proto::ClientRelay frame;
    frame.seq = ++sent_;
    frame.code = code;
    frame.a = a;
    frame.b = b;
    const Room::Verdict verdict = room->relay(seat_, frame);
    if (!verdict.accepted) {
        core::logLine("bot: the room refused a frame: " + verdict.reason);
    }
}

core::Duration Bot::think() {
    const auto shortest = std::chrono::duration_cast<std::chrono::milliseconds>(pace_.thinkShortest).count();
    const auto longest = std::chrono::duration_cast<std::chrono::milliseconds>(pace_.thinkLongest).count();
    const auto span = static_cast<unsigned>(std::max<long long>(1, longest - shortest + 1));
    return std::chrono::milliseconds(shortest + draw_(span));
}

void Bot::scheduleMove(core::Duration extra) {
    timer_.cancel();
    timer_ = scheduler_.after(think() + extra, [weak = weak_from_this(), generation = generation_] {
        if (auto self = weak.lock()) {
            std::lock_guard lock(self->mutex_);
            if (self->generation_ == generation) {
                self->move();
            }
        }
    });
}

void Bot::move() {
    if (phase_ != Phase::Playing || round_->mover() != kBotSeat || round_->over()) {
        return;
    }
    const std::array<double, 26>& weights = words_.letterWeights(category_);
    double total = 0;
    for (int key = 0; key < kKeys; ++key) {
        total += round_->used(key) ? 0 : weights[static_cast<std::size_t>(key)] + 1;
    }
    // One draw in a million steps of the total weight picks the letter.
    constexpr unsigned kSteps = 1'000'000;
    double target = total * draw_(kSteps) / kSteps;
    int chosen = -1;
    for (int key = 0; key < kKeys; ++key) {
        if (round_->used(key)) {
            continue;
        }
        chosen = key;
        target -= weights[static_cast<std::size_t>(key)] + 1;
        if (target < 0) {
            break;
        }
    }
    if (chosen < 0) {
        return;
    }
    const bool hit = round_->contains(chosen);
    round_->press(kBotSeat, chosen, hit);
    relay(HostCode::Key, chosen, hit ? 1 : 0);
    if (round_->solved()) {
        relay(HostCode::WordSolved, 0);
        roundOver(1);
    } else if (round_->drawn()) {
        roundOver(0);
    } else if (round_->mover() == kBotSeat) {
        scheduleMove(core::Duration::zero());
    } else {
        watchOpponent();
    }
}

void Bot::watchOpponent() {
    timer_.cancel();
    const int moves = round_->moves();
    timer_ = scheduler_.after(kOpponentClock, [weak = weak_from_this(), generation = generation_, moves] {
        if (auto self = weak.lock()) {
            std::lock_guard lock(self->mutex_);
            if (self->generation_ == generation && self->phase_ == Phase::Playing &&
                self->round_->moves() == moves) {
                self->roundOver(1);  // the opponent's turn clock ran out
            }
        }
    });
}

void Bot::roundOver(int resultForBot) {
    phase_ = Phase::Result;
    ++generation_;
    timer_.cancel();
    if (resultForBot > 0) {
        ++profile_.card.wins;
    } else if (resultForBot < 0) {
        ++profile_.card.losses;
    }
    relay(HostCode::Record, profile_.card.wins, profile_.card.losses);
    timer_ = scheduler_.after(pace_.rematchAfter, [weak = weak_from_this(), generation = generation_] {
        if (auto self = weak.lock()) {
            std::lock_guard lock(self->mutex_);
            if (self->generation_ == generation) {
                self->askRematch();
            }
        }
    });
}

void Bot::askRematch() {
    if (phase_ != Phase::Result) {
        return;
    }
    offer();
    relay(HostCode::Rematch, 0);
    idle_ = scheduler_.after(pace_.idleLeave, [weak = weak_from_this(), generation = generation_] {
        if (auto self = weak.lock()) {
            std::lock_guard lock(self->mutex_);
            if (self->generation_ == generation && self->phase_ == Phase::Result) {
                self->leave(0);
            }
        }
    });
}

void Bot::leave(std::int32_t reason) {
    relay(HostCode::Leave, reason);
    phase_ = Phase::Gone;
    ++generation_;
    timer_.cancel();
    idle_.cancel();
    subscription_.cancel();
}

}  // namespace drelvan::room
