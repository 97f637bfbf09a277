// ServicesSetup.cpp: the services' objects and their routes.
#include "ServicesSetup.h"

#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <ctime>
#include <mutex>
#include <stdexcept>

#include "api/RateLimits.h"
#include "api/ServicesApi.h"
#include "content/ContentRoutes.h"
#include "core/Log.h"
#include "services/GameServices.h"
#include "store/Store.h"
#include "web/WebPages.h"

namespace drelvan {

namespace {

// Exact paths and prefixes are registered apart: "/games" matches as a whole, while "/games/"
// covers what lies below it.
constexpr const char* kPagePaths[] = {"/", "/leaderboards", "/info", "/games"};
constexpr const char* kPagePrefixes[] = {"/player/", "/games/"};
constexpr const char* kContentPaths[] = {"/policy_ver_check/policy.json",
                                         "/terms",
                                         "/personal",
                                         "/game",
                                         "/game/review",
                                         "/game/share",
                                         "/game/social",
                                         "/style.css"};
constexpr const char* kContentPrefixes[] = {"/moregame/"};
constexpr const char* kApiMethods[] = {"GET", "POST", "PUT", "DELETE", "PATCH"};

store::Seconds wallClock() { return static_cast<store::Seconds>(std::time(nullptr)); }

// Passes the live counts to the web pages, asking the functions again at each call and keeping no
// figure.
class CountedFigures : public web::LiveFigures {
public:
    explicit CountedFigures(LiveCounts live) : counts(std::move(live)) {}
    std::optional<int> playersOnline() const override { return ask(counts.playersOnline); }
    std::optional<int> roomsPlaying() const override { return ask(counts.roomsPlaying); }

private:
    static std::optional<int> ask(const std::function<int()>& count) {
        // Calling an empty std::function throws, so a count nobody supplied is answered as
        // unknown.
        if (!count) return std::nullopt;
        return count();
    }
    LiveCounts counts;
};

/** Counts versus records off the I/O threads: the store may be slow or away. */
class VersusRecordSink : public room::VersusResultSink {
public:
    explicit VersusRecordSink(services::GameServices& rules) : services(rules) {}
    // The pool's own destructor would stop it and drop the tasks still queued; joining first lets
    // them run. After an earlier finish() there is nothing left to wait for.
    ~VersusRecordSink() override { finish(); }
    /** Counts what is queued, then stops; the services must outlive this call. */
    void finish() { worker.join(); }

    // Draws count for nobody, and neither does a match in which no side has a token or a token
    // hash; these end here without a task. One known side is enough to go on.
    void onVersusResult(const room::VersusResult& result) override {
        if (result.draw()) return;
        const room::VersusSide winner = result.winner;
        const room::VersusSide loser = result.loser;
        if (!winner.servicesToken && !winner.servicesTokenHash && !loser.servicesToken &&
            !loser.servicesTokenHash)
            return;
        // The sides are captured by value because the task may run after the caller's result is
        // gone. With one thread in the pool, results are counted one after another in the order
        // they were posted. When the store is away, the result at hand is logged and lost; nothing
        // tries it again.
        boost::asio::post(worker, [this, winner, loser] {
            try {
                std::optional<store::PlayerId> won = playerOf(winner);
                std::optional<store::PlayerId> lost = playerOf(loser);
                services.roundEnded(won, lost);
            } catch (const store::Unavailable& error) {
                core::logLine(std::string("versus record not counted: ") + error.what());
            }
        });
    }

private:
    // A token is preferred to its hash when a side has both. A side with neither gives none, so
    // roundEnded can get a winner without a known loser, or the reverse.
    std::optional<store::PlayerId> playerOf(const room::VersusSide& side) {
        if (side.servicesToken) return services.playerForToken(*side.servicesToken);
        if (side.servicesTokenHash) return services.playerForTokenHash(*side.servicesTokenHash);
        return std::nullopt;
    }

    services::GameServices& services;
    boost::asio::thread_pool worker{1};
};

// Owns the whole chain from the store to the route handlers. The handlers and the services hold
// references or pointers into this object, so it must stay at its address and outlive the routes
// that call it.
class Setup : public ServicesSetup {
public:
    Setup(const ServerOptions& options, LiveCounts counts, const core::Scheduler& clock)
        : store(store::openStore(options.storeUrl.value_or(""), options.dataDir)),
          services(*store, wallClock),
          api(services),
          files(options.contentDir),
          contentRoutes(files, "http://127.0.0.1"),
          figures(std::move(counts)),
          pages(services, figures, files, options.assetsDir, DRELVAN_VERSION),
          versusSink(std::make_shared<VersusRecordSink>(services)) {
        // Without the budgets limits stays empty, and the API handler then skips its check.
        if (options.apiLimit) limits.emplace(clock);
    }

    // The sink is shared with whoever took it in registerRoutes and may outlive this object.
    // Joining here, before any member goes, ensures that no queued task uses the services after
    // they are destroyed.
    ~Setup() override { versusSink->finish(); }

    // Until this call the content routes fall back on the origin given in the constructor, which
    // names no port.
    void setOrigin(const std::string& origin) override { contentRoutes.setFallbackOrigin(origin); }

    void registerRoutes(net::HttpRoutes& routes, room::VersusResults& results) {
        auto pageHandler = [this](const net::HttpRequest& request) {
            std::optional<http::Response> answer = pages.handle(request);
            return answer ? *answer : http::error(404, "not-found", "no such page");
        };
        auto contentHandler = [this](const net::HttpRequest& request) {
            std::optional<http::Response> answer = contentRoutes.handle(request);
            return answer ? *answer : http::error(404, "not-found", "no such document");
        };
        // The budget is asked before the API sees the request, so one that ends in a 404 or 405
        // has been paid for too, and one over the budget costs no store work.
        auto apiHandler = [this](const net::HttpRequest& request) {
            if (limits) {
                if (std::optional<http::Response> refused = limits->refuse(request)) return *refused;
            }
            std::optional<http::Response> answer = api.handle(request);
            return answer ? *answer : http::error(404, "not-found", "no such path");
        };
        for (const char* path : kPagePaths) routes.exact("GET", path, pageHandler, net::HttpWork::Blocking);
        for (const char* path : kPagePrefixes)
            routes.prefix("GET", path, pageHandler, net::HttpWork::Blocking);
        for (const char* path : kContentPaths)
            routes.exact("GET", path, contentHandler, net::HttpWork::Blocking);
        for (const char* path : kContentPrefixes) {
            routes.prefix("GET", path, contentHandler, net::HttpWork::Blocking);
        }
        // Each of these methods is routed for every /api/ path, so that a wrong one reaches
        // ServicesApi and gets its 405 there.
        for (const char* method : kApiMethods)
            routes.prefix(method, "/api/", apiHandler, net::HttpWork::Blocking);
        results.add(versusSink);
    }

private:
    // Members are built in this order and destroyed in reverse, whatever the initializer list
    // says. The services dereference the store, the API takes the services, and the pages take the
    // services, figures and files, so each must stay below what it uses.
    std::unique_ptr<store::Store> store;
    services::GameServices services;
    api::ServicesApi api;
    std::optional<api::RateLimits> limits;
    content::ContentFiles files;
    content::ContentRoutes contentRoutes;
    CountedFigures figures;
    web::WebPages pages;
    std::shared_ptr<VersusRecordSink> versusSink;
};

}  // namespace

// Routes and sink are registered only once the constructor has succeeded; a store that fails to
// open leaves both registries as they were. Two kinds of failure are rethrown as
// std::runtime_error, while others pass through unchanged.
std::unique_ptr<ServicesSetup> setUpServices(const ServerOptions& options, net::HttpRoutes& routes,
                                             room::VersusResults& results, LiveCounts counts,
                                             const core::Scheduler& clock) {
    std::unique_ptr<Setup> setup;
    try {
        setup = std::make_unique<Setup>(options, std::move(counts), clock);
    } catch (const store::Unavailable& error) {
        throw std::runtime_error(std::string("the services' store cannot be opened: ") + error.what());
    } catch (const std::invalid_argument& error) {
        throw std::runtime_error(error.what());
    }
    setup->registerRoutes(routes, results);
    // Only the kind of store is logged for PostgreSQL, since such a URL can hold a password.
    core::logLine("services store: " +
                  (options.storeUrl ? std::string("postgresql") : "sqlite in " + options.dataDir));
    return setup;
}

}  // namespace drelvan
