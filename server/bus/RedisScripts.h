// RedisScripts.h: the Lua scripts that make each bus step atomic in Redis. Every key and value
// reaches them as KEYS and ARGV, never inside the script text.
#pragma once

namespace drelvan::bus::scripts {

// KEYS: the queue list and its tickets (player -> "NODE|PROFILE"). ARGV: player, its ticket, the
// queue's lifetime in ms, the prefix of the processes' live keys. {0}: already waiting; {1,
// player, ticket}: paired with the one waiting longest whose process is alive (the others are
// gone with their process and dropped); {2}: queued.
inline constexpr const char* kQueueJoin = R"lua(
if redis.call('HEXISTS', KEYS[2], ARGV[1]) == 1 then return {0} end
while true do
  local partner = redis.call('LPOP', KEYS[1])
  if not partner then break end
  local ticket = redis.call('HGET', KEYS[2], partner)
  redis.call('HDEL', KEYS[2], partner)
  if ticket then
    local node = string.match(ticket, '^[^|]*')
    if redis.call('EXISTS', ARGV[4] .. node) == 1 then return {1, partner, ticket} end
  end
end
redis.call('RPUSH', KEYS[1], ARGV[1])
redis.call('HSET', KEYS[2], ARGV[1], ARGV[2])
redis.call('PEXPIRE', KEYS[1], ARGV[3])
redis.call('PEXPIRE', KEYS[2], ARGV[3])
return {2}
)lua";

// KEYS: queue list, queue tickets. ARGV: player. 1 when it was waiting.
inline constexpr const char* kQueueLeave = R"lua(
if redis.call('HDEL', KEYS[2], ARGV[1]) == 1 then
  redis.call('LREM', KEYS[1], 1, ARGV[1])
  return 1
end
return 0
)lua";

// KEYS: the invitation. ARGV: player, node, profile, lifetime in ms. 1 when created.
inline constexpr const char* kInviteCreate = R"lua(
if redis.call('EXISTS', KEYS[1]) == 1 then return 0 end
redis.call('HSET', KEYS[1], 'player', ARGV[1], 'node', ARGV[2], 'profile', ARGV[3])
redis.call('PEXPIRE', KEYS[1], ARGV[4])
return 1
)lua";

// KEYS: the invitation. ARGV: taker. {} when there is none; {0} when it is the taker's own (it
// stays); {1, player, node, profile} of its owner, removed.
inline constexpr const char* kInviteTake = R"lua(
local owner = redis.call('HMGET', KEYS[1], 'player', 'node', 'profile')
if not owner[1] then return {} end
if owner[1] == ARGV[1] then return {0} end
redis.call('DEL', KEYS[1])
return {1, owner[1], owner[2], owner[3] or ''}
)lua";

// KEYS: the invitation. ARGV: owner. 1 when removed.
inline constexpr const char* kInviteWithdraw = R"lua(
if redis.call('HGET', KEYS[1], 'player') == ARGV[1] then
  redis.call('DEL', KEYS[1])
  return 1
end
return 0
)lua";

// KEYS: a presence set (member -> expiry in ms of the Redis clock). ARGV: lifetime in ms, members.
inline constexpr const char* kPresenceAdd = R"lua(
local t = redis.call('TIME')
local expires = tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000) + tonumber(ARGV[1])
for i = 2, #ARGV do redis.call('ZADD', KEYS[1], expires, ARGV[i]) end
return #ARGV - 1
)lua";

// KEYS: the players' and the rooms' presence sets. {players, rooms} once the expired are gone.
inline constexpr const char* kPresenceCount = R"lua(
local t = redis.call('TIME')
local now = tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
redis.call('ZREMRANGEBYSCORE', KEYS[1], '-inf', now)
redis.call('ZREMRANGEBYSCORE', KEYS[2], '-inf', now)
return {redis.call('ZCARD', KEYS[1]), redis.call('ZCARD', KEYS[2])}
)lua";

// KEYS: the stream of one seat. ARGV: seq, frame, lifetime in ms. The frame is taken only as the
// next of the stream: 1 taken (and published as "SEQ:FRAME" on the stream's channel), 0 already
// there, -1 a gap.
inline constexpr const char* kStreamAppend = R"lua(
local seq = tonumber(ARGV[1])
local length = redis.call('XLEN', KEYS[1])
if seq <= length then return 0 end
if seq ~= length + 1 then return -1 end
redis.call('XADD', KEYS[1], '0-' .. ARGV[1], 'f', ARGV[2])
redis.call('PEXPIRE', KEYS[1], ARGV[3])
redis.call('PUBLISH', KEYS[1], ARGV[1] .. ':' .. ARGV[2])
return 1
)lua";

// KEYS: this process's live key. ARGV: its lifetime in ms. 1 when it was still there (0: it had
// expired, or this is the first).
inline constexpr const char* kNodeRenew = R"lua(
local had = redis.call('EXISTS', KEYS[1])
redis.call('SET', KEYS[1], '1', 'PX', ARGV[1])
return had
)lua";

// KEYS: the room's record, its owner. ARGV: seed, profile 0, profile 1, this node, lifetime in ms,
// the bot's seat ('' in a room of two people).
inline constexpr const char* kRoomOpen = R"lua(
redis.call('HSET', KEYS[1], 'seed', ARGV[1], 'p0', ARGV[2], 'p1', ARGV[3])
if ARGV[6] ~= '' then redis.call('HSET', KEYS[1], 'bot', ARGV[6]) end
redis.call('PEXPIRE', KEYS[1], ARGV[5])
redis.call('SET', KEYS[2], ARGV[4], 'PX', ARGV[5])
return 1
)lua";

// KEYS: the seat's record, its room's record. ARGV: room, seat, player, profile, this node, the
// secret's hash, lifetime in ms. The room's record names the process serving each seat.
inline constexpr const char* kSeatPut = R"lua(
redis.call('HSET', KEYS[1], 'room', ARGV[1], 'seat', ARGV[2], 'player', ARGV[3], 'profile', ARGV[4])
redis.call('PEXPIRE', KEYS[1], ARGV[7])
redis.call('HSET', KEYS[2], 'node' .. ARGV[2], ARGV[5], 'hash' .. ARGV[2], ARGV[6])
redis.call('PEXPIRE', KEYS[2], ARGV[7])
return 1
)lua";

// KEYS: the seat's record. ARGV: the rooms' key prefix. {} when there is none; else {room, seat,
// player, profile, frames in the seat's output stream, frames in its input stream}.
inline constexpr const char* kSeatFind = R"lua(
local s = redis.call('HMGET', KEYS[1], 'room', 'seat', 'player', 'profile')
if not s[1] then return {} end
local base = ARGV[1] .. s[1]
return {s[1], s[2], s[3], s[4], redis.call('XLEN', base .. ':' .. s[2]), redis.call('XLEN', base .. ':in' .. s[2])}
)lua";

// KEYS: the room's owner, its record. ARGV: this node, the live keys' prefix, lifetime in ms.
// {0}: no such room (it ended); {1}: run here; {2}: run by a live process; {3, seed, profile 0,
// profile 1, the bot's seat or ''}: its process is gone and this one took it over.
inline constexpr const char* kRoomClaim = R"lua(
local owner = redis.call('GET', KEYS[1])
if not owner then return {0} end
if owner == ARGV[1] then return {1} end
if redis.call('EXISTS', ARGV[2] .. owner) == 1 then return {2} end
local r = redis.call('HMGET', KEYS[2], 'seed', 'p0', 'p1', 'bot')
if not r[1] then return {0} end
redis.call('SET', KEYS[1], ARGV[1], 'PX', ARGV[3])
return {3, r[1], r[2] or '', r[3] or '', r[4] or ''}
)lua";

// KEYS: the room's owner. ARGV: the live keys' prefix, the message. Published to the owner.
inline constexpr const char* kMailOwner = R"lua(
local owner = redis.call('GET', KEYS[1])
if not owner then return 0 end
return redis.call('PUBLISH', ARGV[1] .. owner, ARGV[2])
)lua";

// KEYS: the room's record. ARGV: seat, the live keys' prefix, the message. Published to the
// process serving the seat.
inline constexpr const char* kMailSeat = R"lua(
local node = redis.call('HGET', KEYS[1], 'node' .. ARGV[1])
if not node then return 0 end
return redis.call('PUBLISH', ARGV[2] .. node, ARGV[3])
)lua";

// KEYS: the room's record, its owner. ARGV: the seats' key prefix. The room and its seats' records go.
inline constexpr const char* kRoomClose = R"lua(
local h = redis.call('HMGET', KEYS[1], 'hash0', 'hash1')
for i = 1, 2 do
  if h[i] then redis.call('DEL', ARGV[1] .. h[i]) end
end
redis.call('DEL', KEYS[1], KEYS[2])
return 1
)lua";

}  // namespace drelvan::bus::scripts
