/*
 * Tracks online players and open rooms twice: in sorted sets in Redis shared by the processes, and
 * in own_ for this process alone. Each change goes to own_ first and is then sent without waiting
 * for an answer. renew() sends all of own_ again, which keeps entries alive and restores additions
 * lost during an outage. figures() asks Redis and falls back on own_.
 */
#include "bus/RedisPresence.h"

#include "bus/RedisKeys.h"
#include "bus/RedisLimits.h"
#include "bus/RedisScripts.h"
#include "core/Log.h"

namespace drelvan::bus {

namespace {

const std::string kLifetimeMs =
    std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(kPresenceLifetime).count());

}  // namespace

void RedisPresence::add(const std::string& set, std::vector<std::string> members) {
    std::vector<std::string> args{"EVAL", scripts::kPresenceAdd, "1", set, kLifetimeMs};
    args.insert(args.end(), std::make_move_iterator(members.begin()), std::make_move_iterator(members.end()));
    redis_->command(std::move(args), [](RedisReply reply) {
        // An outage is passed over, or every batch would add a line to the one the client logs.
        if (reply.error() && !reply.unavailable) {
            core::logLine("redis: presence renewal failed: " + reply.text);
        }
    });
}

void RedisPresence::online(const Ticket& player) {
    {
        std::lock_guard lock(own_->mutex);
        own_->players.insert(player.player);
    }
    add(keys::kPlayersOnline, {player.player});
}

void RedisPresence::offline(const std::string& player) {
    {
        std::lock_guard lock(own_->mutex);
        // Erased before the ZREM is sent, so that a later renew() does not add the player again.
        // If the command is lost, the entry is no longer renewed and runs out.
        own_->players.erase(player);
    }
    redis_->command({"ZREM", keys::kPlayersOnline, player}, nullptr);
}

void RedisPresence::roomOpened(const std::string& room) {
    {
        std::lock_guard lock(own_->mutex);
        own_->rooms.insert(room);
    }
    add(keys::kRoomsPlaying, {room});
}

void RedisPresence::roomClosed(const std::string& room) {
    {
        std::lock_guard lock(own_->mutex);
        own_->rooms.erase(room);
    }
    redis_->command({"ZREM", keys::kRoomsPlaying, room}, nullptr);
}

void RedisPresence::figures(Answer<Figures> done) {
    redis_->command({"EVAL", scripts::kPresenceCount, "2", keys::kPlayersOnline, keys::kRoomsPlaying},
                    [own = own_, done = std::move(done)](RedisReply reply) {
                        Figures figures;
                        // Only a reply with both counts is used; an error has no elements and
                        // leads to the local sizes.
                        if (reply.elements.size() == 2) {
                            figures.playersOnline = static_cast<std::size_t>(reply.elements[0].integer);
                            figures.roomsPlaying = static_cast<std::size_t>(reply.elements[1].integer);
                        } else {
                            std::lock_guard lock(own->mutex);
                            figures.playersOnline = own->players.size();
                            figures.roomsPlaying = own->rooms.size();
                        }
                        done(figures);
                    });
}

void RedisPresence::renew() {
    std::vector<std::vector<std::string>> playerBatches;
    std::vector<std::vector<std::string>> roomBatches;
    {
        // Members are copied under the lock and sent after it is released, so other calls wait
        // only for the copying.
        std::lock_guard lock(own_->mutex);
        for (auto [set, out] :
             {std::pair{&own_->players, &playerBatches}, std::pair{&own_->rooms, &roomBatches}}) {
            for (const std::string& member : *set) {
                // Starts a batch when there is none or the last is full: 2500 players make 1000,
                // 1000 and 500. An empty set makes no batch and sends nothing.
                if (out->empty() || out->back().size() == kPresenceBatch) {
                    out->emplace_back();
                }
                out->back().push_back(member);
            }
        }
    }
    for (auto& batch : playerBatches) {
        add(keys::kPlayersOnline, std::move(batch));
    }
    for (auto& batch : roomBatches) {
        add(keys::kRoomsPlaying, std::move(batch));
    }
}

}  // namespace drelvan::bus
