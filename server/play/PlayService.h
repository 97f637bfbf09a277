// PlayService.h: the play socket's protocol over the match and room layers: one PlaySession per
// connection, the lobby of seats, the word lists the rooms and the bot read.
#pragma once

#include <memory>
#include <string>

#include "bus/Bus.h"
#include "core/Scheduler.h"
#include "net/PlaySocket.h"
#include "play/Lobby.h"
#include "room/VersusResults.h"
#include "room/WordBank.h"

namespace drelvan::play {

struct PlayConfig {
    std::string assetsDir;
    bool bot = true;
    core::Duration botAfter = std::chrono::seconds(5);
};

class PlayService {
public:
    PlayService(core::Scheduler& scheduler, bus::Bus& bus, const room::VersusResults& results,
                PlayConfig config);
    net::PlayHandlerFactory handlers();
    const Lobby& lobby() const { return lobby_; }

private:
    core::Scheduler& scheduler_;
    room::WordBank words_;
    Lobby lobby_;
};

}  // namespace drelvan::play
