// RedisScripts.h: the Lua scripts that make each bus step atomic in Redis. Every key and value
// reaches them as KEYS and ARGV, never inside the script text.
#pragma once

namespace drelvan::bus::scripts {

// KEYS: this process's queue list and its tickets (player -> node). ARGV: player, node, the
// queue's lifetime in ms. {0}: already waiting; {1, player, node}: paired with the one waiting
// longest; {2}: queued.
inline constexpr const char* kQueueJoin = R"lua(
if redis.call('HEXISTS', KEYS[2], ARGV[1]) == 1 then return {0} end
local partner = redis.call('LPOP', KEYS[1])
if partner then
  local node = redis.call('HGET', KEYS[2], partner)
  redis.call('HDEL', KEYS[2], partner)
  return {1, partner, node}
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

// KEYS: the invitation. ARGV: player, node, lifetime in ms. 1 when created.
inline constexpr const char* kInviteCreate = R"lua(
if redis.call('EXISTS', KEYS[1]) == 1 then return 0 end
redis.call('HSET', KEYS[1], 'player', ARGV[1], 'node', ARGV[2])
redis.call('PEXPIRE', KEYS[1], ARGV[3])
return 1
)lua";

// KEYS: the invitation. ARGV: taker, taker's node. {} when there is none; {0} when it is the
// taker's own (it stays); {2} when its owner is a player of another process (it stays); {1,
// player, node} of its owner, removed.
inline constexpr const char* kInviteTake = R"lua(
local owner = redis.call('HMGET', KEYS[1], 'player', 'node')
if not owner[1] then return {} end
if owner[1] == ARGV[1] then return {0} end
if owner[2] ~= ARGV[2] then return {2} end
redis.call('DEL', KEYS[1])
return {1, owner[1], owner[2]}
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

}  // namespace drelvan::bus::scripts
