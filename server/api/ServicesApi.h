// ServicesApi.h: the /api/ routes of the game services: JSON in, JSON out.
#pragma once

#include <optional>

#include "http/Messages.h"
#include "services/GameServices.h"

namespace api {

/** Request bodies larger than this are refused with 413 (a snapshot, escaped, fits). */
constexpr std::size_t kMaxBodyBytes = 16 * 1024;

/**
 * Checks size, type and owner of every request before it reaches the services; a refused request
 * changes nothing. Blocks on the store: call it off the network thread.
 */
class ServicesApi {
public:
    explicit ServicesApi(services::GameServices& services);

    /** The answer to a request under /api/, or none for another path. */
    std::optional<http::Response> handle(const http::Request& request);

private:
    http::Response route(const http::Request& request, const std::string& path);
    http::Response signIn(const http::Request& request);
    http::Response signOut(const http::Request& request);
    http::Response me(const http::Request& request);
    http::Response submitScore(const http::Request& request);
    http::Response leaderboard(const http::Request& request, const std::string& board);
    http::Response getSnapshot(const http::Request& request);
    http::Response putSnapshot(const http::Request& request);

    services::GameServices& services;
};

}  // namespace api
