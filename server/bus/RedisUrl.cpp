#include "bus/RedisUrl.h"

#include <charconv>
#include <string_view>

namespace drelvan::bus {

namespace {

constexpr std::string_view kScheme = "redis://";
constexpr std::uint16_t kDefaultPort = 6379;

// Checks characters, not form. The colon is for IPv6 hosts; credentials fail here or at the port,
// as '@' is allowed in neither.
bool validHost(std::string_view host) {
    if (host.empty()) {
        return false;
    }
    for (const char c : host) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '-' || c == ':';
        if (!ok) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string RedisAddress::text() const {
    // Brackets keep an IPv6 host's colons apart from the port's, so parseRedisUrl can read the
    // address again behind the scheme.
    const bool ipv6 = host.find(':') != std::string::npos;
    return (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::optional<RedisAddress> parseRedisUrl(const std::string& url) {
    std::string_view rest(url);
    if (rest.substr(0, kScheme.size()) != kScheme) {
        return std::nullopt;
    }
    rest.remove_prefix(kScheme.size());
    if (!rest.empty() && rest.back() == '/') {
        rest.remove_suffix(1);
    }
    RedisAddress address;
    std::string_view host = rest;
    std::string_view port;
    if (!rest.empty() && rest.front() == '[') {
        const std::size_t close = rest.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        // For "[::1]:6380" close is 4, so host is "::1" and after is ":6380".
        host = rest.substr(1, close - 1);
        const std::string_view after = rest.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') {
                return std::nullopt;
            }
            port = after.substr(1);
            if (port.empty()) {
                return std::nullopt;
            }
        }
    } else if (const std::size_t colon = rest.find(':'); colon != std::string_view::npos) {
        // Splits at the first colon, so an unbracketed "::1" leaves an empty host and is refused.
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
        if (port.empty()) {
            return std::nullopt;
        }
    }
    if (!validHost(host)) {
        return std::nullopt;
    }
    address.host = std::string(host);
    address.port = kDefaultPort;
    if (!port.empty()) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
        // from_chars stops at the first non-digit, so "63x" is caught by the end check; 0 and
        // 65536 fail the range.
        if (error != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535) {
            return std::nullopt;
        }
        address.port = static_cast<std::uint16_t>(value);
    }
    return address;
}

}  // namespace drelvan::bus
