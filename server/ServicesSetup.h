// ServicesSetup.h: the game services on the server's port: the store, the /api/ routes, the content
// documents, the web pages, and the versus records counted from the rooms' results.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ServerOptions.h"
#include "core/Scheduler.h"
#include "net/HttpRoutes.h"
#include "room/VersusResults.h"

namespace drelvan {

/** What the web page shows as live figures, asked of the server core at each request; a count left
 * empty shows as unknown. */
struct LiveCounts {
    std::function<int()> playersOnline;
    std::function<int()> roomsPlaying;
};

class ServicesSetup {
public:
    virtual ~ServicesSetup() = default;
    /** The server's own address ("http://ADDR:PORT"), for requests without a usable Host header. */
    virtual void setOrigin(const std::string& origin) = 0;
};

/**
 * Opens the store (--store, or SQLite in --data-dir), registers every services route as blocking
 * work and the versus sink; `clock` times the /api/ budgets. Throws std::runtime_error with a message for the
 * user when the store cannot be opened.
 */
std::unique_ptr<ServicesSetup> setUpServices(const ServerOptions& options, net::HttpRoutes& routes,
                                             room::VersusResults& results, LiveCounts counts,
                                             const core::Scheduler& clock);

}  // namespace drelvan
