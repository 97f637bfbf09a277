/*
 * Builds the lobby over the loaded word lists and gives each new play connection its own session,
 * all of them sharing that lobby.
 */
#include "play/PlayService.h"

#include "core/Log.h"
#include "play/PlaySession.h"

namespace drelvan::play {

namespace {

LobbyConfig lobbyConfig(const PlayConfig& config) {
    LobbyConfig lobby;
    lobby.bot = config.bot;
    lobby.botAfter = config.botAfter;
    return lobby;
}

}  // namespace

// The lobby keeps a reference to words_, so words_ must stay declared before lobby_ in the class.
PlayService::PlayService(core::Scheduler& scheduler, bus::Bus& bus, const room::VersusResults& results,
                         PlayConfig config)
    : scheduler_(scheduler),
      words_(room::WordBank::load(config.assetsDir)),
      lobby_(scheduler, bus, words_, results, lobbyConfig(config)) {
    if (words_.empty()) {
        core::logLine("word lists: none under " + config.assetsDir + "; rooms cannot agree on words");
    }
}

// The factory captures this, so the service must outlive it and the sessions it makes.
net::PlayHandlerFactory PlayService::handlers() {
    return [this](std::shared_ptr<net::PlayConnection> connection) -> std::shared_ptr<net::PlayHandler> {
        auto session = std::make_shared<PlaySession>(lobby_, scheduler_, std::move(connection));
        session->start();
        return session;
    };
}

}  // namespace drelvan::play
