/*
 * Keeps the room directory by sending one Redis command per operation, mostly a Lua script, and
 * turning its reply into an answer in a callback. open and seat write the records that findSeat,
 * claim, mailOwner and mailSeat look up later, and close deletes them. claim depends on the live
 * key that renew refreshes: once a process's key has expired, another process can take its rooms.
 * mutex_ guards the two handlers and renewed_, and is released before a handler runs.
 */
#include "bus/RedisRooms.h"

#include <limits>

#include "bus/RedisKeys.h"
#include "bus/RedisLimits.h"
#include "bus/RedisScripts.h"
#include "core/Log.h"

namespace drelvan::bus {

namespace {

// Script arguments are strings, so the lifetime is kept as decimal milliseconds, the unit PEXPIRE
// and SET PX take.
const std::string kRoomLifetimeMs =
    std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(kRoomLifetime).count());

// An unavailable Redis is passed over silently; only errors in actual replies are logged.
void logFailure(const char* what, const RedisReply& reply) {
    if (reply.error() && !reply.unavailable) {
        core::logLine(std::string("redis: ") + what + " failed: " + reply.text);
    }
}

// Rejects what the cast would wrap: 4294967296 would become 0 and pass for an empty stream.
std::optional<std::uint32_t> count(const RedisReply& reply) {
    if (reply.type != RedisReply::Type::Integer || reply.integer < 0 ||
        reply.integer > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(reply.integer);
}

}  // namespace

RedisRooms::RedisRooms(std::shared_ptr<RedisClient> redis, std::string node)
    : redis_(std::move(redis)), node_(std::move(node)) {}

// The "2" tells EVAL how many of the following arguments are KEYS. The record comes first and the
// owner second here, the reverse of claim. A negative botSeat is sent as an empty argument, for
// which the script stores no bot field.
void RedisRooms::open(const std::string& room, const RoomRecord& record) {
    redis_->command({"EVAL", scripts::kRoomOpen, "2", keys::room(room), keys::roomOwner(room), record.seed,
                     record.profiles[0], record.profiles[1], node_, kRoomLifetimeMs,
                     record.botSeat >= 0 ? std::to_string(record.botSeat) : std::string()},
                    [](RedisReply reply) { logFailure("room record", reply); });
}

// Also writes node_ and the secret's hash into the room's record: mailSeat finds the serving
// process by the first, close finds the seat's record by the second. Seating again from another
// process redirects the seat's mail there.
void RedisRooms::seat(const std::string& secretHash, const SeatRecord& record) {
    redis_->command(
        {"EVAL", scripts::kSeatPut, "2", keys::seat(secretHash), keys::room(record.room), record.room,
         std::to_string(record.seat), record.player, record.profile, node_, secretHash, kRoomLifetimeMs},
        [](RedisReply reply) { logFailure("seat record", reply); });
}

void RedisRooms::findSeat(const std::string& secretHash, Answer<std::optional<FoundSeat>> done) {
    redis_->command({"EVAL", scripts::kSeatFind, "1", keys::seat(secretHash), keys::kRoomPrefix},
                    [done = std::move(done)](RedisReply reply) {
                        logFailure("seat lookup", reply);
                        const auto& parts = reply.elements;
                        // An unknown seat gives an empty array, so it ends here together with
                        // failed calls.
                        if (reply.type != RedisReply::Type::Array || parts.size() != 6) {
                            done(std::nullopt);
                            return;
                        }
                        FoundSeat found;
                        found.record.room = parts[0].text;
                        const std::string& seat = parts[1].text;
                        found.record.player = parts[2].text;
                        found.record.profile = parts[3].text;
                        const auto sent = count(parts[4]);
                        const auto got = count(parts[5]);
                        // The check makes the subtraction below sound: only "0" and "1" pass,
                        // giving seat 0 or 1.
                        if ((seat != "0" && seat != "1") || !sent || !got) {
                            done(std::nullopt);
                            return;
                        }
                        found.record.seat = seat[0] - '0';
                        found.sent = *sent;
                        found.got = *got;
                        done(std::move(found));
                    });
}

// Owner is Here both when this process already ran the room and when it has just taken it over;
// only the latter fills takenOver, from which the room can be rebuilt. A reply of {0} matches no
// branch and leaves Claim's default owner.
void RedisRooms::claim(const std::string& room, Answer<Claim> done) {
    redis_->command({"EVAL", scripts::kRoomClaim, "2", keys::roomOwner(room), keys::room(room), node_,
                     keys::kNodePrefix, kRoomLifetimeMs},
                    [done = std::move(done)](RedisReply reply) {
                        logFailure("room claim", reply);
                        Claim claim;
                        const auto& parts = reply.elements;
                        if (reply.type != RedisReply::Type::Array || parts.empty()) {
                            // Unknown while Redis is away: nobody takes anything over on a guess.
                            claim.owner = reply.unavailable ? Claim::Owner::Elsewhere : Claim::Owner::Gone;
                        } else if (parts[0].integer == 1) {
                            claim.owner = Claim::Owner::Here;
                        } else if (parts[0].integer == 2) {
                            claim.owner = Claim::Owner::Elsewhere;
                        } else if (parts[0].integer == 3 && parts.size() >= 4) {
                            claim.owner = Claim::Owner::Here;
                            claim.takenOver = RoomRecord{parts[1].text, {parts[2].text, parts[3].text}};
                            // The script sends an empty fifth element when the record has no bot,
                            // and botSeat then keeps its default.
                            if (parts.size() == 5 && (parts[4].text == "0" || parts[4].text == "1")) {
                                claim.takenOver->botSeat = parts[4].text[0] - '0';
                            }
                        }
                        done(std::move(claim));
                    });
}

// A missing key or a failed lookup answers false too, so false does not prove that another process
// owns the room. node_ is copied into the callback, which therefore does not need this object.
void RedisRooms::owns(const std::string& room, Answer<bool> done) {
    redis_->command({"GET", keys::roomOwner(room)}, [node = node_, done = std::move(done)](RedisReply reply) {
        done(reply.type == RedisReply::Type::String && reply.text == node);
    });
}

void RedisRooms::onLapse(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    lapse_ = std::move(handler);
}

// Must run again well within kNodeLifetime, or the key expires and claim elsewhere treats this
// process as gone. keys::node must yield kNodePrefix followed by the node, since the claim script
// builds the same key that way.
void RedisRooms::renew() {
    const std::string lifetime =
        std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(kNodeLifetime).count());
    redis_->command(
        {"EVAL", scripts::kNodeRenew, "1", keys::node(node_), lifetime}, [this](RedisReply reply) {
            if (reply.type != RedisReply::Type::Integer) {
                return;
            }
            std::function<void()> lapse;
            {
                std::lock_guard lock(mutex_);
                // The script answers 0 when the key was absent, which is normal on the first
                // renewal. With replies 0, 1, 0 only the last one reports a lapse. A non-integer
                // reply returns earlier and leaves renewed_ as it was.
                if (reply.integer == 0 && renewed_) {
                    lapse = lapse_;
                }
                renewed_ = true;
            }
            if (lapse) {
                core::logLine("bus: this process's live key had lapsed; its rooms may run elsewhere now");
                lapse();
            }
        });
}

// Owner lookup and publish happen in one script, so no takeover can slip between them. Without an
// owner the script returns 0 and the message is dropped unlogged.
void RedisRooms::mailOwner(const std::string& room, std::string text) {
    redis_->command(
        {"EVAL", scripts::kMailOwner, "1", keys::roomOwner(room), keys::kNodePrefix, std::move(text)},
        [](RedisReply reply) { logFailure("message to a room's process", reply); });
}

void RedisRooms::mailSeat(const std::string& room, int seat, std::string text) {
    redis_->command({"EVAL", scripts::kMailSeat, "1", keys::room(room), std::to_string(seat),
                     keys::kNodePrefix, std::move(text)},
                    [](RedisReply reply) { logFailure("message to a seat's process", reply); });
}

// Pub/sub stores nothing: a process not subscribed at that moment never gets the message.
void RedisRooms::mail(const std::string& node, std::string text) {
    redis_->command({"PUBLISH", keys::node(node), std::move(text)},
                    [](RedisReply reply) { logFailure("message to a process", reply); });
}

void RedisRooms::onMail(std::function<void(const std::string& text)> handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

void RedisRooms::delivered(const std::string& text) {
    std::function<void(const std::string&)> handler;
    {
        std::lock_guard lock(mutex_);
        // The copy lets the handler call onMail itself without locking mutex_ twice.
        handler = handler_;
    }
    if (handler) {
        handler(text);
    }
}

// The script reads the seat hashes from the room's record before deleting it, as nothing else
// there leads to the seats' records. With the owner key gone, a later claim gets {0}.
void RedisRooms::close(const std::string& room) {
    redis_->command(
        {"EVAL", scripts::kRoomClose, "2", keys::room(room), keys::roomOwner(room), keys::kSeatPrefix},
        [](RedisReply reply) { logFailure("room close", reply); });
}

}  // namespace drelvan::bus
