// CorkingSocket.h: the TCP layer under a plain play socket. A writer that already holds the next
// frame says so (moreFollows), and that write goes out with MSG_MORE: the kernel then sends the
// frames of a burst as one segment when the last of them is written, instead of one segment (and
// one wake-up of the reader) a frame. A write without the flag pushes everything held.
#pragma once

#include <sys/socket.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/websocket/teardown.hpp>
#include <utility>

namespace drelvan::net {

class CorkingSocket {
public:
    using socket_type = boost::asio::ip::tcp::socket;
    using next_layer_type = socket_type;
    using lowest_layer_type = socket_type;
    using executor_type = socket_type::executor_type;

    explicit CorkingSocket(socket_type socket) : socket_(std::move(socket)) {}

    executor_type get_executor() noexcept { return socket_.get_executor(); }
    socket_type& next_layer() noexcept { return socket_; }
    const socket_type& next_layer() const noexcept { return socket_; }
    socket_type& lowest_layer() noexcept { return socket_; }

    // Applies to the next write only; every write after it pushes.
    void moreFollows(bool more) noexcept { more_ = more; }

    template <class MutableBuffers, class Handler>
    auto async_read_some(const MutableBuffers& buffers, Handler&& handler) {
        return socket_.async_read_some(buffers, std::forward<Handler>(handler));
    }

    template <class ConstBuffers, class Handler>
    auto async_write_some(const ConstBuffers& buffers, Handler&& handler) {
        const socket_type::message_flags flags = more_ ? MSG_MORE : 0;
        more_ = false;
        return socket_.async_send(buffers, flags, std::forward<Handler>(handler));
    }

private:
    socket_type socket_;
    bool more_ = false;
};

// The WebSocket close handshake ends by tearing the TCP connection down, as for a bare socket.
inline void teardown(boost::beast::role_type role, CorkingSocket& socket, boost::beast::error_code& ec) {
    using boost::beast::websocket::teardown;
    teardown(role, socket.next_layer(), ec);
}

template <class Handler>
void async_teardown(boost::beast::role_type role, CorkingSocket& socket, Handler&& handler) {
    using boost::beast::websocket::async_teardown;
    async_teardown(role, socket.next_layer(), std::forward<Handler>(handler));
}

}  // namespace drelvan::net
