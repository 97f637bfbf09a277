// PlayClient.h: a native play-socket client for tests and tools: blocking calls with time-outs on a
// Beast WebSocket, plain or TLS.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace drelvan::client {

struct Received {
    enum class Kind { Text, Binary, Closed, TimedOut };
    Kind kind = Kind::TimedOut;
    std::string data;
    std::uint16_t closeCode = 0;  // for Closed: the server's code, 0 when the connection was cut
};

class PlayClient {
public:
    // Connects and upgrades on `path`; throws std::runtime_error on failure.
    PlayClient(const std::string& host, std::uint16_t port, const std::string& path = "/play",
               bool tls = false);
    ~PlayClient();
    PlayClient(const PlayClient&) = delete;
    PlayClient& operator=(const PlayClient&) = delete;

    void sendText(const std::string& text);
    void sendBinary(const std::string& bytes);
    // Sends a frame of exactly that many bytes, whatever it holds.
    void sendRaw(const std::string& bytes, bool text);
    Received receive(std::chrono::milliseconds timeout);
    // The next text frame, skipping binary ones; throws when none comes in time.
    std::string nextText(std::chrono::milliseconds timeout);
    // Closes with the code and waits for the server's answer.
    void close(std::uint16_t code);
    // Cuts the TCP connection without a close frame.
    void cut();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// One HTTP/1.1 request; answers status, headers (names lower-cased) and body. Throws
// std::runtime_error on failure.
struct HttpAnswer {
    int status = 0;
    std::string body;
    HttpHeaders headers;
    // The first header of that name (given lower-case), or "".
    std::string_view header(std::string_view lowerName) const;
};
HttpAnswer httpRequest(const std::string& host, std::uint16_t port, const std::string& method,
                       const std::string& target, const std::string& body = {}, bool tls = false,
                       const HttpHeaders& headers = {});

}  // namespace drelvan::client
