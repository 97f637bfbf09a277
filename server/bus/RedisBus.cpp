/*
 * Runs the bus over two Redis connections, one for commands and one for pushed messages. After
 * start() a timer keeps renewing the rooms, queue and presence and repairing the streams, while
 * pushes are split between room mail and the streams. stop() gives up the process's key before
 * closing both connections.
 */
#include "bus/RedisBus.h"

#include <boost/asio/post.hpp>

#include "bus/RedisKeys.h"
#include "bus/RedisLimits.h"
#include "core/Log.h"
#include "core/Secrets.h"

namespace drelvan::bus {

namespace {

constexpr std::size_t kNodeNameBytes = 8;

}  // namespace

RedisBus::RedisBus(boost::asio::io_context& io, const RedisAddress& address)
    : node_(core::randomHex(kNodeNameBytes)),
      commands_(RedisClient::create(io, address, "commands")),
      subscriber_(RedisClient::create(io, address, "subscriber")),
      queue_(commands_),
      invites_(commands_),
      presence_(commands_),
      streams_(commands_, subscriber_),
      rooms_(commands_, node_),
      io_(io),
      strand_(boost::asio::make_strand(io)),
      ticker_(strand_) {}

RedisBus::~RedisBus() { stop(); }

// The calling thread runs io_ itself while waiting, in slices of at most kRepairTick, so the
// deadline is checked even when nothing happens. False means a connection was not up in time;
// nothing is stopped then.
bool RedisBus::start(core::Duration wait) {
    commands_->start([this](bool up) {
        if (up) {
            beat();
            presence_.renew();
            streams_.repair();
        }
    });
    subscriber_->start(
        [this](bool up) {
            if (up) {
                subscriberUp();
            }
        },
        [this](const RedisReply& reply) { onPush(reply); });
    boost::asio::post(strand_, [this] { tick(); });
    const auto deadline = core::Clock::now() + wait;
    while (!(commands_->up() && subscriber_->up()) && core::Clock::now() < deadline) {
        io_.run_one_for(kRepairTick);
    }
    return commands_->up() && subscriber_->up();
}

void RedisBus::stop(std::function<void()> then) {
    // Only the first call acts; a later one, such as the destructor's, returns without running its
    // callback.
    if (stopped_.exchange(true)) {
        return;
    }
    boost::asio::post(strand_, [this] { ticker_.cancel(); });
    // Its waiting players and its rooms are given up at once (other processes take the rooms
    // over); the connections close once Redis heard it.
    commands_->command({"DEL", keys::node(node_)},
                       [commands = commands_, subscriber = subscriber_, then = std::move(then)](RedisReply) {
                           commands->stop();
                           subscriber->stop();
                           if (then) {
                               then();
                           }
                       });
}

void RedisBus::beat() {
    rooms_.renew();
    queue_.renew();
}

void RedisBus::subscriberUp() {
    // A Redis subscription ends with its connection, so it is asked for again whenever the
    // subscriber comes up.
    subscriber_->command({"SUBSCRIBE", keys::node(node_)}, nullptr);
    streams_.subscriberUp();
}

// A Redis channel message has three parts: the word "message", the channel and the payload.
// Anything not on this process's channel goes to the streams.
void RedisBus::onPush(const RedisReply& reply) {
    if (reply.type == RedisReply::Type::Array && reply.elements.size() == 3 &&
        reply.elements[0].text == "message" && reply.elements[1].text == keys::node(node_)) {
        rooms_.delivered(reply.elements[2].text);
        return;
    }
    streams_.onPush(reply);
}

// Re-arms itself after its work, so one wait is pending at a time. Stream repair runs at each
// tick, the renewals only once their own intervals have passed.
void RedisBus::tick() {
    ticker_.expires_after(kRepairTick);
    ticker_.async_wait([this](const boost::system::error_code& ec) {
        if (ec || stopped_) {
            return;
        }
        const auto now = core::Clock::now();
        if (now - lastBeat_ >= kNodeBeat) {
            lastBeat_ = now;
            beat();
        }
        if (now - lastRenew_ >= kPresenceRenew) {
            lastRenew_ = now;
            presence_.renew();
        }
        streams_.repair();
        tick();
    });
}

}  // namespace drelvan::bus
