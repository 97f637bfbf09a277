// PlayService.h: the play socket's protocol over the match and room layers: one PlaySession per
// connection, the seats that outlive connections, matching, rooms and the bot.
#pragma once

#include <memory>
#include <string>

#include "bus/Bus.h"
#include "core/Scheduler.h"
#include "net/PlaySocket.h"
#include "room/VersusResults.h"

namespace drelvan::play {

struct PlayConfig {
    std::string assetsDir;
    bool bot = true;
    core::Duration botAfter = std::chrono::seconds(5);
};

class PlayService {
public:
    PlayService(core::Scheduler& scheduler, bus::Bus& bus, room::VersusResults& results, PlayConfig config);
    ~PlayService();
    net::PlayHandlerFactory handlers();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace drelvan::play
