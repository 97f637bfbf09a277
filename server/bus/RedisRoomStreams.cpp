/*
 * Carries numbered frames through Redis streams, each with a channel of the same name that
 * announces new frames. append() puts a frame in an outbox, where it stays until Redis confirms
 * it; repair() sends again what failed. A subscriber takes frames from the channel while they
 * arrive in order and reads the stream to fill gaps, so its sink gets the numbers in sequence,
 * without repeats. onPush() has to receive the subscriber connection's replies, and subscriberUp()
 * has to run whenever that connection is made anew, as subscriptions end with the old one.
 */
#include "bus/RedisRoomStreams.h"

#include <charconv>
#include <deque>
#include <map>
#include <mutex>
#include <unordered_map>

#include "bus/RedisKeys.h"
#include "bus/RedisLimits.h"
#include "bus/RedisScripts.h"
#include "core/Log.h"

namespace drelvan::bus {

namespace {

const std::string kStreamLifetimeMs =
    std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(kRoomStreamLifetime).count());

// "0-N" as the stream's entry ids, "N:FRAME" as what the channel carries.
std::optional<std::uint32_t> number(std::string_view text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number from 1 to 4294967295: "12" passes, while "", "12x", "-1" and
    // "0" give nothing. A subscription from the start has after = 0 and so expects 1 first.
    if (error != std::errc() || end != text.data() + text.size() || value == 0) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

// Command callbacks share ownership, so answers may arrive after the outer object is gone. Except
// for readAll(), which touches no guarded field, the methods expect the caller to hold mutex.
// Issuing commands under it cannot deadlock, because the client posts them and runs no callback
// inside the call.
struct RedisRoomStreams::State : std::enable_shared_from_this<State> {
    struct Outgoing {
        std::uint32_t seq;
        std::string frame;
        // Means only that a command is on its way, not that Redis has the frame. Whenever the
        // mutex is free, all frames of an outbox have the same flag: send() sets it on all, a
        // failure clears it on all.
        bool sent = false;
    };
    struct Reader {
        std::string key;
        std::uint32_t next;  // the sequence number the sink expects
        Sink sink;
        bool reading = false;  // a read of the stream is on its way
        bool again = false;    // read once more when it is back
        bool stale = false;    // a read failed: repair reads again
        // A read under way still holds the reader after cancel() has removed it; this flag keeps
        // its answer from the sink.
        bool cancelled = false;
    };
    struct Channel {
        // Set when Redis acknowledges the subscription. A first read made earlier could miss a
        // frame published between the read and the subscription.
        bool confirmed = false;
        std::map<std::uint64_t, std::shared_ptr<Reader>> readers;
    };

    std::shared_ptr<RedisClient> commands;
    std::shared_ptr<RedisClient> subscriber;
    std::mutex mutex;
    std::unordered_map<std::string, std::deque<Outgoing>> outboxes;
    // Sum of the sizes of all outboxes, including frames sent but not yet confirmed. Code that
    // removes frames must lower it, or append() reaches its limit too early.
    std::size_t unsent = 0;
    std::unordered_map<std::string, Channel> channels;
    std::uint64_t nextReader = 1;

    void send(const std::string& key);
    void taken(const std::string& key, std::uint32_t seq, const RedisReply& reply);
    void read(const std::shared_ptr<Reader>& reader);
    void readAnswer(const std::shared_ptr<Reader>& reader, const RedisReply& reply);
    static void offer(Reader& reader, std::uint32_t seq, const std::string& frame);
    void cancel(const std::string& key, std::uint64_t id);
    void readAll(std::string key, std::uint32_t after, Entries entries, Answer<std::optional<Entries>> done);
};

// Collects the stream page by page, passing the entries so far from one request to the next. With
// after = 10 and frames 11 to 310, the first page brings 11 to 266; being full, it leads to a
// second read from 0-267, which brings the last 44.
void RedisRoomStreams::State::readAll(std::string key, std::uint32_t after, Entries entries,
                                      Answer<std::optional<Entries>> done) {
    commands->command(
        {"XRANGE", key, "0-" + std::to_string(after + 1), "+", "COUNT", std::to_string(kStreamPage)},
        [self = shared_from_this(), key, entries = std::move(entries),
         done = std::move(done)](RedisReply reply) mutable {
            if (reply.type != RedisReply::Type::Array) {
                // A failure on a later page gives up the earlier ones too, so the caller never
                // takes part of a stream for all of it.
                done(std::nullopt);
                return;
            }
            std::uint32_t last = entries.empty() ? 0 : entries.back().first;
            for (const RedisReply& entry : reply.elements) {
                // An entry is its id and a list holding one field name and its value; the value is
                // the frame.
                if (entry.elements.size() != 2 || entry.elements[1].elements.size() != 2) {
                    continue;
                }
                const std::string& id = entry.elements[0].text;
                const auto seq =
                    id.rfind("0-", 0) == 0 ? number(std::string_view(id).substr(2)) : std::nullopt;
                if (seq && *seq > last) {
                    last = *seq;
                    entries.emplace_back(*seq, entry.elements[1].elements[1].text);
                }
            }
            if (reply.elements.size() == kStreamPage) {
                self->readAll(std::move(key), last, std::move(entries), std::move(done));
                return;
            }
            done(std::move(entries));
        });
}

void RedisRoomStreams::State::send(const std::string& key) {
    auto& outbox = outboxes[key];
    for (Outgoing& out : outbox) {
        if (out.sent) {
            continue;
        }
        // Set before the answer is known, so the next append() does not send the same frame again.
        out.sent = true;
        commands->command(
            {"EVAL", scripts::kStreamAppend, "1", key, std::to_string(out.seq), out.frame, kStreamLifetimeMs},
            [self = shared_from_this(), key, seq = out.seq](RedisReply reply) {
                std::lock_guard lock(self->mutex);
                self->taken(key, seq, reply);
            });
    }
}

void RedisRoomStreams::State::taken(const std::string& key, std::uint32_t seq, const RedisReply& reply) {
    const auto it = outboxes.find(key);
    // drop() or a gap may have removed the outbox while this answer was on its way.
    if (it == outboxes.end()) {
        return;
    }
    auto& outbox = it->second;
    if (reply.type == RedisReply::Type::Integer && reply.integer >= 0) {
        // An accepted frame settles the earlier ones as well: with 5, 6 and 7 queued, an answer
        // for 6 removes 5 and 6.
        while (!outbox.empty() && outbox.front().seq <= seq) {
            outbox.pop_front();
            --unsent;
        }
    } else if (reply.type == RedisReply::Type::Integer && !outbox.empty() && outbox.front().seq == seq) {
        // The stream lacks frames this process never held: nothing sent after can be taken.
        core::logLine("redis: stream " + key + " has a gap before frame " + std::to_string(seq) + "; " +
                      std::to_string(outbox.size()) + " frames not kept");
        unsent -= outbox.size();
        outbox.clear();
    } else {
        if (reply.error() && !reply.unavailable) {
            core::logLine("redis: frame " + std::to_string(seq) + " of " + key +
                          " not kept yet: " + reply.text);
        }
        // The whole outbox is marked unsent, so repair() sends it again from the front and in
        // order. A frame whose answer was lost may therefore be sent twice.
        for (Outgoing& out : outbox) {
            out.sent = false;
        }
    }
    if (outbox.empty()) {
        outboxes.erase(it);
    }
}

// Passes on only the number expected, so repeats and frames that came too early are ignored. The
// sink runs with the mutex held: calling append() or subscribe() on the same streams from it would
// deadlock.
void RedisRoomStreams::State::offer(Reader& reader, std::uint32_t seq, const std::string& frame) {
    if (seq == reader.next) {
        reader.sink(seq, frame);
        ++reader.next;
    }
}

void RedisRoomStreams::State::read(const std::shared_ptr<Reader>& reader) {
    // One read at a time for each reader; a request made meanwhile is remembered and carried out
    // by readAnswer().
    if (reader->reading) {
        reader->again = true;
        return;
    }
    reader->reading = true;
    reader->again = false;
    reader->stale = false;
    // The range begins at the expected number itself: with next = 5 it asks from 0-5, so frame 5
    // is included.
    commands->command({"XRANGE", reader->key, "0-" + std::to_string(reader->next), "+", "COUNT",
                       std::to_string(kStreamPage)},
                      [self = shared_from_this(), reader](RedisReply reply) {
                          std::lock_guard lock(self->mutex);
                          self->readAnswer(reader, reply);
                      });
}

void RedisRoomStreams::State::readAnswer(const std::shared_ptr<Reader>& reader, const RedisReply& reply) {
    reader->reading = false;
    if (reader->cancelled) {
        return;
    }
    if (reply.type != RedisReply::Type::Array) {
        // No retry from here, as Redis may be away and each try would fail at once; repair() sets
        // the pace.
        reader->stale = true;
        return;
    }
    for (const RedisReply& entry : reply.elements) {
        if (entry.elements.size() != 2 || entry.elements[1].elements.size() != 2) {
            continue;
        }
        const std::string& id = entry.elements[0].text;
        const auto seq = id.rfind("0-", 0) == 0 ? number(std::string_view(id).substr(2)) : std::nullopt;
        if (seq) {
            offer(*reader, *seq, entry.elements[1].elements[1].text);
        }
    }
    // A full page may have more behind it, and again means that a frame was announced during the
    // read.
    if (reader->again || reply.elements.size() == kStreamPage) {
        read(reader);
    }
}

void RedisRoomStreams::State::cancel(const std::string& key, std::uint64_t id) {
    const auto it = channels.find(key);
    if (it == channels.end()) {
        return;
    }
    const auto reader = it->second.readers.find(id);
    if (reader != it->second.readers.end()) {
        reader->second->cancelled = true;
        it->second.readers.erase(reader);
    }
    // The last reader takes the channel with it. Messages still on their way find no channel in
    // onPush() and are ignored.
    if (it->second.readers.empty()) {
        channels.erase(it);
        subscriber->command({"UNSUBSCRIBE", key}, nullptr);
    }
}

RedisRoomStreams::RedisRoomStreams(std::shared_ptr<RedisClient> commands,
                                   std::shared_ptr<RedisClient> subscriber)
    : state_(std::make_shared<State>()) {
    state_->commands = std::move(commands);
    state_->subscriber = std::move(subscriber);
}

RedisRoomStreams::~RedisRoomStreams() = default;

void RedisRoomStreams::append(const std::string& room, int seat, std::uint32_t seq, std::string frame) {
    const std::string key = keys::stream(room, seat);
    std::lock_guard lock(state_->mutex);
    // The limit spans all streams of this process. The frame is not queued, so its number will be
    // missing from the stream.
    if (state_->unsent >= kMaxUnsentFrames) {
        core::logLine("redis: frame " + std::to_string(seq) + " of " + key +
                      " dropped: too many frames wait for Redis");
        return;
    }
    state_->outboxes[key].push_back(State::Outgoing{seq, std::move(frame)});
    ++state_->unsent;
    state_->send(key);
}

Subscription RedisRoomStreams::subscribe(const std::string& room, int seat, std::uint32_t after, Sink sink) {
    const std::string key = keys::stream(room, seat);
    auto reader = std::make_shared<State::Reader>();
    reader->key = key;
    reader->next = after + 1;
    reader->sink = std::move(sink);
    std::uint64_t id = 0;
    {
        std::lock_guard lock(state_->mutex);
        id = state_->nextReader++;
        // Must be asked before the next line, where operator[] creates the channel. A reader that
        // joins an unconfirmed channel needs no command: the confirmation starts a read for every
        // reader there.
        const bool fresh = state_->channels.find(key) == state_->channels.end();
        State::Channel& channel = state_->channels[key];
        channel.readers.emplace(id, reader);
        if (fresh) {
            // The first read waits for the subscription, so nothing published meanwhile is missed.
            state_->subscriber->command({"SUBSCRIBE", key}, nullptr);
        } else if (channel.confirmed) {
            state_->read(reader);
        }
    }
    // The weak pointer lets a Subscription outlive the streams; cancelling then does nothing.
    return Subscription([weak = std::weak_ptr<State>(state_), key, id] {
        if (auto state = weak.lock()) {
            std::lock_guard lock(state->mutex);
            state->cancel(key, id);
        }
    });
}

void RedisRoomStreams::read(const std::string& room, int lane, std::uint32_t after,
                            Answer<std::optional<Entries>> done) {
    state_->readAll(keys::stream(room, lane), after, {}, std::move(done));
}

void RedisRoomStreams::drop(const std::string& room) {
    std::vector<std::string> args{"DEL"};
    std::lock_guard lock(state_->mutex);
    for (int lane = 0; lane < kLanes; ++lane) {
        std::string key = keys::stream(room, lane);
        // Waiting frames go too, or repair() would write them to a stream that was just deleted.
        if (const auto it = state_->outboxes.find(key); it != state_->outboxes.end()) {
            state_->unsent -= it->second.size();
            state_->outboxes.erase(it);
        }
        args.push_back(std::move(key));
    }
    // Sent on the same connection as the appends and after them, so it also removes what those
    // still on their way add.
    state_->commands->command(std::move(args), nullptr);
}

void RedisRoomStreams::onPush(const RedisReply& reply) {
    // Both a confirmation and a message have three elements: kind, channel, and a count or the
    // payload.
    if (reply.type != RedisReply::Type::Array || reply.elements.size() != 3) {
        return;
    }
    const std::string& kind = reply.elements[0].text;
    const std::string& key = reply.elements[1].text;
    std::lock_guard lock(state_->mutex);
    const auto it = state_->channels.find(key);
    if (it == state_->channels.end()) {
        return;
    }
    if (kind == "subscribe") {
        it->second.confirmed = true;
        // After a reconnect this same step fetches what was published while the connection was
        // down.
        for (auto& [id, reader] : it->second.readers) {
            state_->read(reader);
        }
        return;
    }
    if (kind != "message") {
        return;
    }
    const std::string& payload = reply.elements[2].text;
    // The first colon ends the number, so the frame may contain colons: "12:a:b" is frame 12 with
    // the text "a:b".
    const std::size_t colon = payload.find(':');
    const auto seq =
        colon == std::string::npos ? std::nullopt : number(std::string_view(payload).substr(0, colon));
    if (!seq) {
        return;
    }
    const std::string frame = payload.substr(colon + 1);
    for (auto& [id, reader] : it->second.readers) {
        // The read under way may have passed this frame by, so another follows it. Otherwise, with
        // next = 5, message 5 is delivered directly, 7 starts a read that also brings 6, and 4 is
        // ignored as already seen.
        if (reader->reading) {
            reader->again = true;
        } else if (*seq == reader->next) {
            State::offer(*reader, *seq, frame);
        } else if (*seq > reader->next) {
            state_->read(reader);
        }
    }
}

void RedisRoomStreams::subscriberUp() {
    std::lock_guard lock(state_->mutex);
    std::vector<std::string> args{"SUBSCRIBE"};
    for (auto& [key, channel] : state_->channels) {
        // Holds back new readers and repairs until Redis confirms the channel on the new
        // connection.
        channel.confirmed = false;
        args.push_back(key);
        // args also holds the command word, so 1001 elements mean 1000 channels; 2500 channels go
        // out as 1000, 1000 and 500.
        if (args.size() > kSubscribeBatch) {
            state_->subscriber->command(std::move(args), nullptr);
            args = {"SUBSCRIBE"};
        }
    }
    if (args.size() > 1) {
        state_->subscriber->command(std::move(args), nullptr);
    }
}

void RedisRoomStreams::repair() {
    std::lock_guard lock(state_->mutex);
    std::vector<std::string> waiting;
    for (const auto& [key, outbox] : state_->outboxes) {
        // The first frame speaks for the whole outbox, as its flags change together.
        if (!outbox.empty() && !outbox.front().sent) {
            waiting.push_back(key);
        }
    }
    for (const std::string& key : waiting) {
        state_->send(key);
    }
    for (auto& [key, channel] : state_->channels) {
        for (auto& [id, reader] : channel.readers) {
            // On an unconfirmed channel a stale reader is left alone, since the confirmation will
            // start its read.
            if (reader->stale && channel.confirmed) {
                state_->read(reader);
            }
        }
    }
}

}  // namespace drelvan::bus
