// PlaySession.h: one play-socket connection: the first frame must be hello or resume (within the
// hello time-out), then control messages and relay frames go to the lobby. Anything malformed or
// out of place closes the connection with 1008 and one log line.
#pragma once

#include <memory>
#include <mutex>
#include <string_view>

#include "core/Scheduler.h"
#include "net/PlaySocket.h"
#include "play/Lobby.h"

namespace drelvan::play {

class PlaySession final : public net::PlayHandler, public std::enable_shared_from_this<PlaySession> {
public:
    PlaySession(Lobby& lobby, core::Scheduler& scheduler, std::shared_ptr<net::PlayConnection> connection);
    // Arms the hello time-out.
    void start();

    void onText(std::string_view text) override;
    void onBinary(std::string_view bytes) override;
    void onEnded(net::ConnectionEnd end, std::uint16_t code) override;

private:
    void first(const proto::ClientMessage& message);
    void resumed(std::shared_ptr<Seat> taken);
    void control(const proto::ClientMessage& message);
    void refuse(std::string reason);
    std::shared_ptr<Seat> seat() const;

    Lobby& lobby_;
    core::Scheduler& scheduler_;
    const std::shared_ptr<net::PlayConnection> connection_;
    mutable std::mutex mutex_;  // the hello timer runs beside the frames
    std::shared_ptr<Seat> seat_;
    bool closing_ = false;
    bool resuming_ = false;
    core::TimerHandle helloTimer_;
    core::Clock::time_point lastHeard_{};
};

}  // namespace drelvan::play
