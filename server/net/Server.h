// Server.h: the listener of the server's one port: plain HTTP routes and the /play WebSocket, with
// optional TLS, every limit of NetLimits.h, and a clean shutdown.
#pragma once

#include <boost/asio/io_context.hpp>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "net/HttpRoutes.h"
#include "net/PlaySocket.h"

namespace drelvan::net {

struct TlsFiles {
    std::string certFile;  // PEM
    std::string keyFile;   // PEM
};

struct ListenConfig {
    std::string address = "127.0.0.1";
    std::uint16_t port = 0;  // 0: an ephemeral port
    std::optional<TlsFiles> tls;
    // The io_context runs on one thread only: sessions then need no strand.
    bool oneIoThread = false;
};

inline constexpr const char* kPlayPath = "/play";

class Server {
public:
    // The routes must outlive the server and not change once it started.
    Server(boost::asio::io_context& io, ListenConfig config, const HttpRoutes& routes,
           PlayHandlerFactory playHandlers);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds and starts accepting; answers "ADDR:PORT" as bound. Throws std::runtime_error.
    std::string start();
    // Stops accepting and closes every play connection with 1001. Safe from any thread.
    void shutdown();
    std::size_t playConnections() const;

    struct Impl;  // the sessions' shared state, defined where the sessions are

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace drelvan::net
