/*
 * Turns queue and invitation calls into Redis commands, and the replies into tickets and flags.
 * The decisions are made by scripts on the server, so this side keeps no state between calls and
 * needs no lock. A queued ticket travels as its player and one text, "node|profile", while an
 * invitation sends the three values apart. A failed command is logged and then answered like a
 * plain no, so callers cannot tell the two apart.
 */
#include "bus/RedisMatching.h"

#include "bus/RedisKeys.h"
#include "bus/RedisLimits.h"
#include "bus/RedisScripts.h"
#include "core/Log.h"

namespace drelvan::bus {

namespace {

void logFailure(const char* what, const RedisReply& reply) {
    core::logLine(std::string("redis: ") + what + " failed: " + reply.text);
}

// Rounds down, but not below 1, because PEXPIRE with zero deletes the key: a lifetime of 0.4 ms is
// sent as 1.
std::string milliseconds(core::Duration duration) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
    return std::to_string(std::max<long long>(1, ms));
}

bool isText(const RedisReply& reply) { return reply.type == RedisReply::Type::String; }

// Undoes the joining in join(). The first bar splits, so a profile may contain bars but a node may
// not: "n1|a|b" gives node "n1" and profile "a|b". A missing bar or an empty node gives no ticket;
// an empty profile passes.
std::optional<Ticket> ticketFrom(const std::string& player, const std::string& text) {
    const std::size_t bar = text.find('|');
    if (bar == std::string::npos || bar == 0) {
        return std::nullopt;
    }
    return Ticket{player, text.substr(0, bar), text.substr(bar + 1)};
}

}  // namespace

RedisMatchQueue::RedisMatchQueue(std::shared_ptr<RedisClient> redis)
    : redis_(std::move(redis)), queue_(keys::kQueue), tickets_(keys::kQueueTickets) {}

// PEXPIRE has no effect on a missing key, so this prolongs a queue but never creates one.
void RedisMatchQueue::renew() {
    redis_->command({"PEXPIRE", queue_, milliseconds(kQueueLifetime)}, nullptr);
    redis_->command({"PEXPIRE", tickets_, milliseconds(kQueueLifetime)}, nullptr);
}

void RedisMatchQueue::join(const Ticket& ticket, Answer<std::optional<Ticket>> done) {
    redis_->command(
        {"EVAL", scripts::kQueueJoin, "2", queue_, tickets_, ticket.player,
         ticket.node + "|" + ticket.profile, milliseconds(kQueueLifetime), keys::kNodePrefix},
        [done = std::move(done)](RedisReply reply) {
            if (reply.error()) {
                logFailure("quick-match join", reply);
                done(std::nullopt);
                return;
            }
            const auto& parts = reply.elements;
            // A pairing is a 1, the other player and that player's stored text. The size is
            // checked before the elements are touched; other replies fall through to nullopt.
            if (parts.size() == 3 && parts[0].integer == 1 && isText(parts[1]) && isText(parts[2])) {
                done(ticketFrom(parts[1].text, parts[2].text));
                return;
            }
            done(std::nullopt);
        });
}

void RedisMatchQueue::leave(const std::string& player, Answer<bool> done) {
    redis_->command({"EVAL", scripts::kQueueLeave, "2", queue_, tickets_, player},
                    [done = std::move(done)](RedisReply reply) {
                        if (reply.error()) {
                            logFailure("quick-match leave", reply);
                        }
                        // An error reply is not an Integer, so a failed leave comes out as false.
                        done(reply.type == RedisReply::Type::Integer && reply.integer == 1);
                    });
}

void RedisInviteBoard::create(const std::string& code, const Ticket& owner, core::Duration lifetime,
                              Answer<bool> done) {
    redis_->command({"EVAL", scripts::kInviteCreate, "1", keys::invite(code), owner.player, owner.node,
                     owner.profile, milliseconds(lifetime)},
                    [done = std::move(done)](RedisReply reply) {
                        if (reply.error()) {
                            logFailure("invitation create", reply);
                        }
                        done(reply.type == RedisReply::Type::Integer && reply.integer == 1);
                    });
}

void RedisInviteBoard::take(const std::string& code, const std::string& taker, Answer<Taken> done) {
    redis_->command({"EVAL", scripts::kInviteTake, "1", keys::invite(code), taker}, [done = std::move(done)](
                                                                                        RedisReply reply) {
        if (reply.error()) {
            logFailure("invitation take", reply);
        }
        Taken taken;
        const auto& parts = reply.elements;
        // A single 0 marks the taker's own code; a reply of four carries the owner's player, node
        // and profile from index 1. An error has no elements, matches neither case and leaves
        // taken as it was built.
        if (parts.size() == 1 && parts[0].integer == 0) {
            taken.own = true;
        } else if (parts.size() == 4 && isText(parts[1]) && isText(parts[2]) && isText(parts[3])) {
            taken.owner = Ticket{parts[1].text, parts[2].text, parts[3].text};
        }
        done(std::move(taken));
    });
}

// The owner goes to the script along with the code; only an answer of 1 becomes true.
void RedisInviteBoard::withdraw(const std::string& code, const std::string& owner, Answer<bool> done) {
    redis_->command({"EVAL", scripts::kInviteWithdraw, "1", keys::invite(code), owner},
                    [done = std::move(done)](RedisReply reply) {
                        if (reply.error()) {
                            logFailure("invitation withdraw", reply);
                        }
                        done(reply.type == RedisReply::Type::Integer && reply.integer == 1);
                    });
}

}  // namespace drelvan::bus
