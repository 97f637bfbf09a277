// ContentRoutes.h: which address of the server answers with which file of content/.
#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "content/ContentFiles.h"

namespace content {

/**
 * The terms agreement's documents (/policy_ver_check/policy.json, /terms, /personal), the
 * more-games catalogue (/moregame/...), the game's own pages (/game, /game/review, /game/share,
 * /game/social) and the pages' style sheet (/style.css).
 */
class ContentRoutes {
public:
    /** `fallbackOrigin`: the server's own address, for a request without a usable Host header. */
    ContentRoutes(const ContentFiles& files, std::string fallbackOrigin);

    /** The answer for a GET of a content address (404 for a missing file), or none for another path. */
    std::optional<http::Response> handle(const http::Request& request) const;
    /** Once the port is bound: the address a request without a usable Host header gets. */
    void setFallbackOrigin(std::string origin);

private:
    std::optional<std::string> fileFor(const http::Request& request) const;
    std::string fallback() const;

    const ContentFiles& files;
    mutable std::mutex mutex;
    std::string fallbackOrigin;
};

}  // namespace content
