// PlaySocket.h: a play-socket connection as the protocol above the network sees it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace drelvan::net {

// One WebSocket connection of /play. Every call is thread-safe and returns at once; frames go out
// in call order.
class PlayConnection {
public:
    virtual ~PlayConnection() = default;
    virtual void sendText(std::string text) = 0;
    virtual void sendBinary(std::string bytes) = 0;
    // Sends what is queued, then closes with the code; the reason goes to the log line.
    virtual void close(std::uint16_t code, std::string reason) = 0;
    virtual const std::string& remote() const = 0;
};

enum class ConnectionEnd {
    PeerClosed,    // the peer sent a close frame
    ServerClosed,  // the server closed it (a bad input, shutting down, a peer too slow to read)
    Lost,          // cut without a close frame, or silent too long
};

// Receives one connection's frames in order, never two calls at once.
class PlayHandler {
public:
    virtual ~PlayHandler() = default;
    virtual void onText(std::string_view text) = 0;
    virtual void onBinary(std::string_view bytes) = 0;
    // The connection is over, once: how it ended and the close code (the peer's, or the server's
    // own; 0 when the connection was lost).
    virtual void onEnded(ConnectionEnd end, std::uint16_t code) = 0;
};

using PlayHandlerFactory = std::function<std::shared_ptr<PlayHandler>(std::shared_ptr<PlayConnection>)>;

}  // namespace drelvan::net
