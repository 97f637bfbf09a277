// RedisUrl.h: the --redis address, redis://HOST[:PORT] (6379 when no port is given).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace drelvan::bus {

struct RedisAddress {
    std::string host;
    std::uint16_t port = 6379;
    std::string text() const;  // HOST:PORT, for log lines
};

// Nothing for anything else: another scheme, a user or password, a database path, a bad port.
std::optional<RedisAddress> parseRedisUrl(const std::string& url);

}  // namespace drelvan::bus
