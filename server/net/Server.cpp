// Server.cpp: the Beast sessions. One HTTP session per accepted connection; an upgrade on /play
// turns it into a play session. Every session runs on its own strand.
#include "net/Server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "core/Log.h"
#include "net/BeastRequest.h"
#include "net/CorkingSocket.h"
#include "net/NetLimits.h"
#include "proto/CloseCodes.h"
#include "proto/Limits.h"

namespace drelvan::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using PlainStream = beast::tcp_stream;
using TlsStream = ssl::stream<beast::tcp_stream>;

namespace {

std::string endpointText(const tcp::endpoint& endpoint) {
    const auto address = endpoint.address();
    const std::string host = address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
    return host + ":" + std::to_string(endpoint.port());
}

// A play session as the registry sees it, so shutdown can reach every one.
class PlaySessionBase {
public:
    virtual ~PlaySessionBase() = default;
    virtual void goAway() = 0;
};

}  // namespace

struct Server::Impl : std::enable_shared_from_this<Server::Impl> {
    Impl(asio::io_context& ioContext, ListenConfig listen, const HttpRoutes& httpRoutes,
         PlayHandlerFactory play)
        : io(ioContext),
          config(std::move(listen)),
          routes(httpRoutes),
          playHandlers(std::move(play)),
          acceptor(sessionExecutor()),
          workers(kBlockingWorkers) {}

    // With one I/O thread every handler already runs one at a time: a strand would only add work.
    asio::any_io_executor sessionExecutor() {
        if (config.oneIoThread) {
            return io.get_executor();
        }
        return asio::make_strand(io);
    }
    void accept();
    void add(PlaySessionBase* key, std::weak_ptr<PlaySessionBase> session) {
        std::lock_guard lock(mutex);
        sessions.emplace(key, std::move(session));
    }
    void remove(PlaySessionBase* key) {
        std::lock_guard lock(mutex);
        sessions.erase(key);
    }

    asio::io_context& io;
    ListenConfig config;
    const HttpRoutes& routes;
    PlayHandlerFactory playHandlers;
    tcp::acceptor acceptor;
    std::optional<ssl::context> tls;
    asio::thread_pool workers;
    mutable std::mutex mutex;
    std::unordered_map<PlaySessionBase*, std::weak_ptr<PlaySessionBase>> sessions;
    std::atomic<bool> stopping{false};
};

namespace {

tcp::socket& socketOf(tcp::socket& socket) { return socket; }
tcp::socket& socketOf(PlainStream& stream) { return stream.socket(); }

// What a play socket runs on once upgraded: plain connections leave the HTTP stream (and its
// time-outs, which the WebSocket layer replaces with its own) for a corking socket.
template <class Stream>
struct PlayLayerOf {
    using type = Stream;
    static Stream from(Stream&& stream) { return std::move(stream); }
};
template <>
struct PlayLayerOf<PlainStream> {
    using type = CorkingSocket;
    static CorkingSocket from(PlainStream&& stream) { return CorkingSocket(stream.release_socket()); }
};

template <class Stream>
class WebSocketSession final : public PlaySessionBase,
                               public PlayConnection,
                               public std::enable_shared_from_this<WebSocketSession<Stream>> {
public:
    WebSocketSession(Stream&& stream, std::shared_ptr<Server::Impl> server, std::string remote)
        : ws_(std::move(stream)),
          server_(std::move(server)),
          remote_(std::move(remote)),
          silence_(ws_.get_executor()) {}

    void run(http::request<http::string_body> request) {
        if constexpr (std::is_same_v<Stream, TlsStream>) {
            beast::get_lowest_layer(ws_).expires_never();
        }
        websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout = kCloseTimeout;
        timeouts.idle_timeout = websocket::stream_base::none();
        timeouts.keep_alive_pings = false;
        ws_.set_option(timeouts);
        ws_.read_message_max(proto::kMaxFrameBytes);
        ws_.auto_fragment(false);
        ws_.set_option(websocket::stream_base::decorator(
            [](websocket::response_type& response) { response.set(http::field::server, "drelvan-server"); }));
        ws_.async_accept(request,
                         beast::bind_front_handler(&WebSocketSession::onAccept, this->shared_from_this()));
    }

    void sendText(std::string text) override { post(std::move(text), true); }
    void sendBinary(std::string bytes) override { post(std::move(bytes), false); }

    void close(std::uint16_t code, std::string reason) override {
        asio::post(ws_.get_executor(), [self = this->shared_from_this(), code, reason = std::move(reason)] {
            self->startClose(code, reason);
        });
    }

    const std::string& remote() const override { return remote_; }

    void goAway() override { close(proto::kCloseGoingAway, "server going away"); }

private:
    struct Outgoing {
        std::string data;
        bool text = false;
    };

    void onAccept(beast::error_code ec) {
        if (ec) {
            core::logLine("play " + remote_ + ": upgrade failed: " + ec.message());
            return;
        }
        auto self = this->shared_from_this();
        server_->add(this, self);
        handler_ = server_->playHandlers(self);
        lastActivity_ = std::chrono::steady_clock::now();
        armSilence(kSilenceTimeout);
        read();
    }

    void read() {
        ws_.async_read(buffer_,
                       beast::bind_front_handler(&WebSocketSession::onRead, this->shared_from_this()));
    }

    void onRead(beast::error_code ec, std::size_t) {
        if (ec) {
            finish(ec);
            return;
        }
        lastActivity_ = std::chrono::steady_clock::now();
        const bool text = ws_.got_text();
        // A whole message sits in the flat buffer: the handler reads it in place.
        const std::string_view frame(static_cast<const char*>(buffer_.cdata().data()), buffer_.size());
        if (!closing_) {
            if (!takeToken()) {
                startClose(proto::kCloseRateLimited, "rate limit exceeded");
            } else if (text) {
                handler_->onText(frame);
            } else {
                handler_->onBinary(frame);
            }
        }
        buffer_.consume(buffer_.size());
        read();
    }

    bool takeToken() {
        const auto now = std::chrono::steady_clock::now();
        if (!bucketStarted_) {
            bucketStarted_ = true;
            tokens_ = kRateBurst;
        } else {
            const double seconds = std::chrono::duration<double>(now - lastRefill_).count();
            tokens_ = std::min(kRateBurst, tokens_ + seconds * kRatePerSecond);
        }
        lastRefill_ = now;
        if (tokens_ < 1.0) {
            return false;
        }
        tokens_ -= 1.0;
        return true;
    }

    void armSilence(std::chrono::steady_clock::duration delay) {
        silence_.expires_after(delay);
        silence_.async_wait([self = this->shared_from_this()](beast::error_code ec) {
            if (!ec) {
                self->onSilenceCheck();
            }
        });
    }

    void onSilenceCheck() {
        if (ended_) {
            return;
        }
        const auto quiet = std::chrono::steady_clock::now() - lastActivity_;
        if (quiet < kSilenceTimeout) {
            armSilence(kSilenceTimeout - quiet);
            return;
        }
        core::logLine("play " + remote_ + ": lost: silent for 8 s");
        lostReason_ = true;
        beast::error_code ignored;
        socketOf(beast::get_lowest_layer(ws_)).close(ignored);
    }

    // Frames sent from any thread wait here; one handler on the session's executor takes every
    // frame that arrived before it ran, so a burst costs one hand-over, not one a frame.
    void post(std::string data, bool text) {
        {
            std::lock_guard lock(arrivingMutex_);
            arriving_.push_back(Outgoing{std::move(data), text});
            if (takePosted_) {
                return;
            }
            takePosted_ = true;
        }
        asio::post(ws_.get_executor(), [self = this->shared_from_this()] { self->takeArriving(); });
    }

    void takeArriving() {
        {
            std::lock_guard lock(arrivingMutex_);
            taking_.swap(arriving_);
            takePosted_ = false;
        }
        for (Outgoing& frame : taking_) {
            enqueue(std::move(frame));
        }
        taking_.clear();
        if (!writing_ && !queue_.empty() && !closing_) {
            write();
        }
    }

    void enqueue(Outgoing frame) {
        if (closing_ || ended_) {
            return;
        }
        if (queue_.size() >= kMaxQueuedFrames) {
            startClose(proto::kCloseTooSlow, "too slow to read: outgoing queue full");
            return;
        }
        queue_.push_back(std::move(frame));
    }

    void write() {
        writing_ = true;
        if constexpr (std::is_same_v<Stream, CorkingSocket>) {
            ws_.next_layer().moreFollows(queue_.size() > 1);
        }
        ws_.text(queue_.front().text);
        ws_.async_write(asio::buffer(queue_.front().data),
                        beast::bind_front_handler(&WebSocketSession::onWrite, this->shared_from_this()));
    }

    void onWrite(beast::error_code ec, std::size_t) {
        writing_ = false;
        if (ec) {
            queue_.clear();
            return;  // the read side sees the failure and ends the session
        }
        queue_.pop_front();
        if (!queue_.empty() && !(closing_ && closeNow_)) {
            write();
        } else if (closing_ && !closeSent_) {
            sendClose();
        }
    }

    void startClose(std::uint16_t code, const std::string& reason) {
        if (closing_ || ended_) {
            return;
        }
        closing_ = true;
        closeCode_ = code;
        // A peer that does not read gets its close at once instead of after its queue.
        closeNow_ = code == proto::kCloseTooSlow;
        if (closeNow_) {
            queue_.erase(queue_.begin() + (writing_ ? 1 : 0), queue_.end());
        }
        core::logLine("play " + remote_ + ": closing with " + std::to_string(code) + ": " + reason);
        if (!writing_) {
            sendClose();
        }
    }

    void sendClose() {
        closeSent_ = true;
        ws_.async_close(websocket::close_reason(closeCode_),
                        [self = this->shared_from_this()](beast::error_code) {});
    }

    void finish(beast::error_code ec) {
        if (ended_) {
            return;
        }
        ended_ = true;
        silence_.cancel();
        server_->remove(this);
        ConnectionEnd end = ConnectionEnd::Lost;
        std::uint16_t code = 0;
        if (closing_) {
            end = ConnectionEnd::ServerClosed;
            code = closeCode_;
        } else if (ec == websocket::error::closed) {
            end = ConnectionEnd::PeerClosed;
            code = ws_.reason().code;
            core::logLine("play " + remote_ + ": closed by the peer with " + std::to_string(code));
        } else if (ec == websocket::error::message_too_big) {
            end = ConnectionEnd::ServerClosed;
            code = proto::kCloseTooBig;
            core::logLine("play " + remote_ + ": closing with 1009: frame over " +
                          std::to_string(proto::kMaxFrameBytes) + " bytes");
        } else if (!lostReason_) {
            core::logLine("play " + remote_ + ": lost: " + ec.message());
        }
        if (handler_) {
            handler_->onEnded(end, code);
            handler_.reset();
        }
    }

    websocket::stream<Stream> ws_;
    std::shared_ptr<Server::Impl> server_;
    std::string remote_;
    asio::steady_timer silence_;
    beast::flat_buffer buffer_;
    std::shared_ptr<PlayHandler> handler_;
    std::deque<Outgoing> queue_;
    std::mutex arrivingMutex_;
    std::vector<Outgoing> arriving_;
    std::vector<Outgoing> taking_;  // the frames being taken; kept to reuse its storage
    bool takePosted_ = false;
    std::chrono::steady_clock::time_point lastActivity_{};
    std::chrono::steady_clock::time_point lastRefill_{};
    double tokens_ = 0;
    bool bucketStarted_ = false;
    bool writing_ = false;
    bool closing_ = false;
    bool closeNow_ = false;
    bool closeSent_ = false;
    bool ended_ = false;
    bool lostReason_ = false;
    std::uint16_t closeCode_ = 0;
};

template <class Stream>
class HttpSession final : public std::enable_shared_from_this<HttpSession<Stream>> {
public:
    HttpSession(Stream&& stream, std::shared_ptr<Server::Impl> server, std::string remote)
        : stream_(std::move(stream)), server_(std::move(server)), remote_(std::move(remote)) {}

    void run() {
        if constexpr (std::is_same_v<Stream, TlsStream>) {
            beast::get_lowest_layer(stream_).expires_after(kHttpRequestTimeout);
            stream_.async_handshake(
                ssl::stream_base::server, [self = this->shared_from_this()](beast::error_code ec) {
                    if (ec) {
                        core::logLine("http " + self->remote_ + ": TLS handshake failed: " + ec.message());
                        return;
                    }
                    self->read();
                });
        } else {
            read();
        }
    }

private:
    void read() {
        parser_.emplace();
        limitRequest(*parser_);
        beast::get_lowest_layer(stream_).expires_after(kHttpRequestTimeout);
        http::async_read(stream_, buffer_, *parser_,
                         beast::bind_front_handler(&HttpSession::onRead, this->shared_from_this()));
    }

    void onRead(beast::error_code ec, std::size_t) {
        if (ec == http::error::end_of_stream) {
            shutdown();
            return;
        }
        if (ec == beast::error::timeout) {
            core::logLine("http " + remote_ + ": request not finished in time, closed");
            return;
        }
        if (ec == http::error::body_limit) {
            core::logLine("http " + remote_ + ": body over " + std::to_string(kMaxHttpBodyBytes) + " bytes");
            respond(HttpResponse::error(413, "too-large", "the body is too large"), false);
            return;
        }
        if (ec == http::error::header_limit) {
            core::logLine("http " + remote_ + ": header over " + std::to_string(kMaxHttpHeaderBytes) +
                          " bytes");
            respond(HttpResponse::error(431, "too-large", "the header is too large"), false);
            return;
        }
        if (ec) {
            if (ec != asio::error::eof && ec != asio::error::connection_reset) {
                core::logLine("http " + remote_ + ": bad request: " + ec.message());
            }
            return;
        }
        http::request<http::string_body> message = parser_->release();
        keepAlive_ = message.keep_alive();
        if (websocket::is_upgrade(message)) {
            const std::string_view target = message.target();
            if (target.substr(0, target.find('?')) == kPlayPath && !server_->stopping) {
                using Layer = PlayLayerOf<Stream>;
                std::make_shared<WebSocketSession<typename Layer::type>>(Layer::from(std::move(stream_)),
                                                                         server_, remote_)
                    ->run(std::move(message));
                return;
            }
            respond(HttpResponse::error(404, "not-found", "no WebSocket here"), false);
            return;
        }
        dispatch(toRequest(message, remote_));
    }

    void dispatch(HttpRequest request) {
        const HttpRoutes::Found found = server_->routes.find(request.method, request.path);
        if (found.handler == nullptr) {
            respond(found.pathKnown ? HttpResponse::error(405, "method", "method not allowed")
                                    : HttpResponse::error(404, "not-found", "no such page"),
                    keepAlive_);
            return;
        }
        if (found.work == HttpWork::Inline) {
            respond(run(*found.handler, request), keepAlive_);
            return;
        }
        auto executor = stream_.get_executor();
        asio::post(server_->workers, [self = this->shared_from_this(), handler = found.handler,
                                      request = std::move(request), executor]() {
            HttpResponse response = run(*handler, request);
            asio::post(executor, [self, response = std::move(response)]() mutable {
                self->respond(std::move(response), self->keepAlive_);
            });
        });
    }

    static HttpResponse run(const HttpHandler& handler, const HttpRequest& request) {
        try {
            return handler(request);
        } catch (const std::exception& error) {
            core::logLine("http " + request.remote + ": " + request.method + " " + request.path +
                          " failed: " + error.what());
            return HttpResponse::error(500, "internal", "the request failed");
        }
    }

    void respond(HttpResponse answer, bool keepAlive) {
        auto response =
            std::make_shared<http::response<http::string_body>>(static_cast<http::status>(answer.status), 11);
        response->set(http::field::server, "drelvan-server");
        response->set(http::field::content_type, answer.contentType);
        for (const auto& [name, value] : answer.headers) {
            response->set(name, value);
        }
        response->body() = std::move(answer.body);
        response->keep_alive(keepAlive);
        response->prepare_payload();
        beast::get_lowest_layer(stream_).expires_after(kHttpWriteTimeout);
        http::async_write(
            stream_, *response,
            [self = this->shared_from_this(), response, keepAlive](beast::error_code ec, std::size_t) {
                if (ec) {
                    return;
                }
                if (keepAlive) {
                    self->read();
                } else {
                    self->shutdown();
                }
            });
    }

    void shutdown() {
        beast::error_code ignored;
        if constexpr (std::is_same_v<Stream, TlsStream>) {
            beast::get_lowest_layer(stream_).expires_after(kCloseTimeout);
            stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) {});
        } else {
            stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        }
    }

    Stream stream_;
    std::shared_ptr<Server::Impl> server_;
    std::string remote_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    bool keepAlive_ = false;
};

}  // namespace

void Server::Impl::accept() {
    acceptor.async_accept(
        sessionExecutor(), [self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
            if (self->stopping) {
                return;
            }
            if (ec) {
                core::logLine("accept failed: " + ec.message());
                if (ec == asio::error::no_descriptors) {
                    // Out of file descriptors: wait for some to be freed rather than spin.
                    auto timer = std::make_shared<asio::steady_timer>(self->io, kAcceptRetryDelay);
                    timer->async_wait([self, timer](beast::error_code) { self->accept(); });
                    return;
                }
            } else {
                beast::error_code endpointError;
                const tcp::endpoint peer = socket.remote_endpoint(endpointError);
                std::string remote = endpointError ? std::string("unknown") : endpointText(peer);
                socket.set_option(tcp::no_delay(true), endpointError);
                if (self->tls) {
                    std::make_shared<HttpSession<TlsStream>>(
                        TlsStream(beast::tcp_stream(std::move(socket)), *self->tls), self, std::move(remote))
                        ->run();
                } else {
                    std::make_shared<HttpSession<PlainStream>>(PlainStream(std::move(socket)), self,
                                                               std::move(remote))
                        ->run();
                }
            }
            self->accept();
        });
}

Server::Server(asio::io_context& io, ListenConfig config, const HttpRoutes& routes,
               PlayHandlerFactory playHandlers)
    : impl_(std::make_shared<Impl>(io, std::move(config), routes, std::move(playHandlers))) {}

Server::~Server() {
    shutdown();
    impl_->workers.join();
}

std::string Server::start() {
    Impl& impl = *impl_;
    if (impl.config.tls) {
        impl.tls.emplace(ssl::context::tls_server);
        impl.tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                              ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
        beast::error_code ec;
        impl.tls->use_certificate_chain_file(impl.config.tls->certFile, ec);
        if (!ec) {
            impl.tls->use_private_key_file(impl.config.tls->keyFile, ssl::context::pem, ec);
        }
        if (ec) {
            throw std::runtime_error("cannot load the TLS certificate or key: " + ec.message());
        }
    }
    beast::error_code ec;
    const auto address = asio::ip::make_address(impl.config.address, ec);
    if (ec) {
        throw std::runtime_error("not an IP address: " + impl.config.address);
    }
    const tcp::endpoint endpoint(address, impl.config.port);
    impl.acceptor.open(endpoint.protocol(), ec);
    if (!ec) {
        impl.acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    }
    if (!ec) {
        impl.acceptor.bind(endpoint, ec);
    }
    if (!ec) {
        impl.acceptor.listen(kListenBacklog, ec);
    }
    if (ec) {
        throw std::runtime_error("cannot listen on " + endpointText(endpoint) + ": " + ec.message());
    }
    const std::string bound = endpointText(impl.acceptor.local_endpoint());
    impl.accept();
    return bound;
}

void Server::shutdown() {
    if (impl_->stopping.exchange(true)) {
        return;
    }
    asio::post(impl_->acceptor.get_executor(), [impl = impl_] {
        beast::error_code ignored;
        impl->acceptor.close(ignored);
    });
    std::vector<std::shared_ptr<PlaySessionBase>> open;
    {
        std::lock_guard lock(impl_->mutex);
        for (const auto& [key, weak] : impl_->sessions) {
            if (auto session = weak.lock()) {
                open.push_back(std::move(session));
            }
        }
    }
    for (const auto& session : open) {
        session->goAway();
    }
}

std::size_t Server::playConnections() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->sessions.size();
}

}  // namespace drelvan::net
