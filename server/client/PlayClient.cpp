/*
 * Opens a WebSocket over plain TCP or TLS and offers it as blocking calls, and also makes single
 * HTTP requests. The constructor connects and upgrades the stream, then stores it in Impl, where
 * sending, receiving and closing reach it through one helper. Receiving starts an asynchronous
 * read and runs the io_context for the allowed time, so a read that is not finished stays
 * outstanding for the next call. The io_context runs only inside receive, on the caller's thread.
 * httpRequest shares none of this state and opens a connection of its own.
 */
#include "client/PlayClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <cctype>
#include <stdexcept>
#include <variant>

namespace drelvan::client {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

namespace {

// Larger than any frame the server sends, so a test sees what the server sent, whole.
constexpr std::size_t kMaxReceivedBytes = 1 << 20;

ssl::context trustingContext() {
    // Test servers use self-signed pairs; this client is only for loopback tests and tools.
    ssl::context context(ssl::context::tls_client);
    context.set_verify_mode(ssl::verify_none);
    return context;
}

}  // namespace

struct PlayClient::Impl {
    using Plain = websocket::stream<beast::tcp_stream>;
    using Secure = websocket::stream<ssl::stream<beast::tcp_stream>>;

    // Declared before the streams and therefore destroyed after them, as they hold references to
    // it; the same goes for tlsContext.
    asio::io_context io;
    ssl::context tlsContext = trustingContext();
    // Empty until the constructor picks a kind, because neither stream can be built without the
    // io_context.
    std::variant<std::monostate, Plain, Secure> ws;
    beast::flat_buffer buffer;
    // True from the start of a read until its handler runs, which may span several receive calls;
    // it prevents a second read on the same stream.
    bool reading = false;
    std::optional<Received> pending;

    // Calls f with whichever stream is open, so f must compile for both and return the same type.
    // If no stream was emplaced, std::get throws.
    template <class F>
    auto with(F&& f) {
        if (auto* plain = std::get_if<Plain>(&ws)) {
            return f(*plain);
        }
        return f(std::get<Secure>(ws));
    }
};

PlayClient::PlayClient(const std::string& host, std::uint16_t port, const std::string& path, bool tls)
    : impl_(std::make_unique<Impl>()) {
    tcp::resolver resolver(impl_->io);
    // The lookup happens outside the try block, so its exception reaches the caller without the
    // prefix added below.
    const auto endpoints = resolver.resolve(host, std::to_string(port));
    const std::string hostHeader = host + ":" + std::to_string(port);
    try {
        if (tls) {
            auto& ws = impl_->ws.emplace<Impl::Secure>(impl_->io, impl_->tlsContext);
            // The layers come up from the bottom: TCP, then TLS, then the WebSocket upgrade, each
            // handshake travelling over the layer before it.
            beast::get_lowest_layer(ws).connect(endpoints);
            ws.next_layer().handshake(ssl::stream_base::client);
            ws.handshake(hostHeader, path);
        } else {
            auto& ws = impl_->ws.emplace<Impl::Plain>(impl_->io);
            beast::get_lowest_layer(ws).connect(endpoints);
            ws.handshake(hostHeader, path);
        }
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string("cannot open the play socket: ") + error.what());
    }
    impl_->with([](auto& ws) {
        // A message over 1 << 20 = 1048576 bytes fails the read, which receive reports as Closed
        // with code 0.
        ws.read_message_max(kMaxReceivedBytes);
        // Small frames leave at once instead of waiting to be merged with later ones.
        beast::get_lowest_layer(ws).socket().set_option(tcp::no_delay(true));
    });
}

PlayClient::~PlayClient() = default;

void PlayClient::sendText(const std::string& text) { sendRaw(text, true); }
void PlayClient::sendBinary(const std::string& bytes) { sendRaw(bytes, false); }

void PlayClient::sendRaw(const std::string& bytes, bool text) {
    impl_->with([&](auto& ws) {
        // The flag sets the opcode of the message written next, so it has to precede the write.
        ws.text(text);
        beast::error_code ec;
        // With an error code the write does not throw on a dead connection; the code is dropped,
        // and the caller learns of the loss from receive.
        ws.write(asio::buffer(bytes), ec);
        return 0;
    });
}

// A time-out does not cancel the read. If a frame arrives after 80 ms and the caller waits 50 ms
// twice, the first call returns TimedOut and the second returns that frame.
Received PlayClient::receive(std::chrono::milliseconds timeout) {
    Impl& impl = *impl_;
    if (impl.pending) {
        Received out = std::move(*impl.pending);
        impl.pending.reset();
        return out;
    }
    if (!impl.reading) {
        impl.reading = true;
        impl.with([&](auto& ws) {
            ws.async_read(impl.buffer, [&impl, &ws](beast::error_code ec, std::size_t) {
                impl.reading = false;
                Received got;
                // The peer's close frame ends the read with this error, and its code is then in
                // ws.reason(); any other error counts as a cut connection.
                if (ec == websocket::error::closed) {
                    got.kind = Received::Kind::Closed;
                    got.closeCode = ws.reason().code;
                } else if (ec) {
                    got.kind = Received::Kind::Closed;
                    got.closeCode = 0;
                } else {
                    got.kind = ws.got_text() ? Received::Kind::Text : Received::Kind::Binary;
                    got.data = beast::buffers_to_string(impl.buffer.data());
                    // A read appends to the buffer, so without this the next message would begin
                    // with the bytes of this one.
                    impl.buffer.consume(impl.buffer.size());
                }
                impl.pending = std::move(got);
            });
            return 0;
        });
    }
    // An io_context that ran out of work stays stopped, and run_for would return at once without
    // the restart. run_for also returns early when the read completes.
    impl.io.restart();
    impl.io.run_for(timeout);
    if (!impl.pending) {
        return Received{};
    }
    Received out = std::move(*impl.pending);
    impl.pending.reset();
    return out;
}

std::string PlayClient::nextText(std::chrono::milliseconds timeout) {
    // One deadline covers the whole call, so skipped binary frames do not extend it: with 500 ms
    // and a binary frame at 200 ms, about 300 ms remain.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The cast truncates, so less than a millisecond left counts as expired, and a time-out of
        // zero throws without reading.
        if (left.count() <= 0) {
            throw std::runtime_error("no text frame in time");
        }
        Received got = receive(left);
        if (got.kind == Received::Kind::Text) {
            return got.data;
        }
        if (got.kind == Received::Kind::Closed) {
            throw std::runtime_error("closed with " + std::to_string(got.closeCode) +
                                     " while waiting for text");
        }
    }
}

void PlayClient::close(std::uint16_t code) {
    impl_->with([&](auto& ws) {
        beast::error_code ec;
        ws.close(websocket::close_reason(code), ec);
        return 0;
    });
}

void PlayClient::cut() {
    impl_->with([](auto& ws) {
        beast::error_code ec;
        // Closes the socket beneath the WebSocket and TLS layers, so neither can send its own
        // goodbye.
        beast::get_lowest_layer(ws).socket().close(ec);
        return 0;
    });
}

// Compares exactly, relying on httpRequest having lower-cased the names. The view points into this
// answer and must not outlive it.
std::string_view HttpAnswer::header(std::string_view lowerName) const {
    for (const auto& [name, value] : headers) {
        if (name == lowerName) return value;
    }
    return {};
}

HttpAnswer httpRequest(const std::string& host, std::uint16_t port, const std::string& method,
                       const std::string& target, const std::string& body, bool tls,
                       const HttpHeaders& headers) {
    asio::io_context io;
    tcp::resolver resolver(io);
    const auto endpoints = resolver.resolve(host, std::to_string(port));
    http::request<http::string_body> request(http::string_to_verb(method), target, 11);
    request.set(http::field::host, host + ":" + std::to_string(port));
    // set replaces an earlier field of the same name, so a caller's header can override Host, and
    // the last of repeated names wins.
    for (const auto& [name, value] : headers) request.set(name, value);
    request.body() = body;
    // Derives Content-Length from the body, so it must follow the assignment of the body.
    request.prepare_payload();
    http::response<http::string_body> response;
    beast::flat_buffer buffer;
    if (tls) {
        ssl::context context = trustingContext();
        ssl::stream<beast::tcp_stream> stream(io, context);
        beast::get_lowest_layer(stream).connect(endpoints);
        stream.handshake(ssl::stream_base::client);
        http::write(stream, request);
        http::read(stream, buffer, response);
    } else {
        beast::tcp_stream stream(io);
        stream.connect(endpoints);
        http::write(stream, request);
        http::read(stream, buffer, response);
    }
    HttpAnswer answer{static_cast<int>(response.result_int()), response.body(), {}};
    for (const auto& field : response) {
        std::string name(field.name_string());
        // tolower is undefined for negative values, which a plain char may hold, hence the cast to
        // unsigned char.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        answer.headers.emplace_back(std::move(name), std::string(field.value()));
    }
    return answer;
}

}  // namespace drelvan::client
