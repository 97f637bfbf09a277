// Server.cpp: the sessions. One HTTP session (Beast) per accepted connection; an upgrade on /play
// turns it into a play session. Every session runs on its own strand, or with one I/O thread
// straight on it.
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
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "core/Log.h"
#include "net/BeastRequest.h"
#include "net/NetLimits.h"
#include "net/WsFrames.h"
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

// An IPv6 address gets brackets so that the port's colon stands apart: ::1 with port 8080 becomes
// [::1]:8080.
std::string endpointText(const tcp::endpoint& endpoint) {
    const auto address = endpoint.address();
    const std::string host = address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
    return host + ":" + std::to_string(endpoint.port());
}

// A play session as the registry sees it, so shutdown can reach every one.
class PlaySessionBase {
public:
    virtual ~PlaySessionBase() = default;
    // Called from the thread that shuts the server down, so an implementation has to hand the work
    // to its session's own executor.
    virtual void goAway() = 0;
};

}  // namespace

// What the listener and its sessions share. Sessions and the pending accept hold it by shared_ptr,
// so it can outlive the Server object while they finish; io and routes are only referenced and
// have to outlive it.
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
    // The registry holds weak pointers and so keeps no session alive; the raw address is only the
    // key under which the session removes itself.
    void add(PlaySessionBase* key, std::weak_ptr<PlaySessionBase> session) {
        std::lock_guard lock(mutex);
        sessions.emplace(key, std::move(session));
    }
    void remove(PlaySessionBase* key) {
        std::lock_guard lock(mutex);
        sessions.erase(key);
    }

    // io and config have to stay declared before acceptor: members are initialised in this order,
    // and the acceptor's initialiser calls sessionExecutor(), which reads both.
    asio::io_context& io;
    ListenConfig config;
    const HttpRoutes& routes;
    PlayHandlerFactory playHandlers;
    tcp::acceptor acceptor;
    // Empty on a plain listener; accept() chooses the kind of session by it.
    std::optional<ssl::context> tls;
    asio::thread_pool workers;
    mutable std::mutex mutex;
    std::unordered_map<PlaySessionBase*, std::weak_ptr<PlaySessionBase>> sessions;
    // Set once, by shutdown(). From then on the accept loop ends and an upgrade on the play path
    // is refused with the 404 answer.
    std::atomic<bool> stopping{false};
};

namespace {

// One name for the TCP socket under either kind of stream, so the closing code is written once.
tcp::socket& socketOf(tcp::socket& socket) { return socket; }
tcp::socket& socketOf(TlsStream& stream) { return beast::get_lowest_layer(stream).socket(); }

// What a play socket runs on once upgraded: the bare socket of a plain connection (the HTTP
// stream's time-outs are replaced by the play socket's own), the TLS stream as it is.
template <class Stream>
struct PlayLayerOf {
    using type = Stream;
    static Stream from(Stream&& stream) { return std::move(stream); }
};
template <>
struct PlayLayerOf<PlainStream> {
    using type = tcp::socket;
    static tcp::socket from(PlainStream&& stream) { return stream.release_socket(); }
};

// Whether the calling thread is inside one of the executor's handlers, for the two kinds of
// executor sessions run on.
bool runningIn(const asio::any_io_executor& executor) {
    if (const auto* io = executor.target<asio::io_context::executor_type>()) {
        return io->running_in_this_thread();
    }
    if (const auto* strand = executor.target<asio::strand<asio::io_context::executor_type>>()) {
        return strand->running_in_this_thread();
    }
    // An executor of another type counts as outside, which costs send() a hand-over but keeps the
    // order of frames.
    return false;
}

// One upgraded /play connection. Beast answers the upgrade; the frames are our own (WsFrames):
// every whole frame a read brought is handled in that one pass, and every frame queued while a
// write was out goes in the next single write. On a plain connection a frame sent from a handler
// of this connection's executor is written at once, without a hand-over.
template <class Stream>
class PlaySocketSession final : public PlaySessionBase,
                                public PlayConnection,
                                public std::enable_shared_from_this<PlaySocketSession<Stream>> {
public:
    PlaySocketSession(Stream&& stream, std::shared_ptr<Server::Impl> server, std::string remote)
        : stream_(std::move(stream)),
          server_(std::move(server)),
          remote_(std::move(remote)),
          reader_(proto::kMaxFrameBytes),
          silence_(stream_.get_executor()),
          closeTimer_(stream_.get_executor()) {}

    // Beast's WebSocket stream serves for the handshake alone: its handler keeps it alive, then
    // moves the layer below it into a new session and lets the rest go.
    static void upgrade(Stream&& stream, std::shared_ptr<Server::Impl> server, std::string remote,
                        http::request<http::string_body> request) {
        auto ws = std::make_shared<websocket::stream<Stream>>(std::move(stream));
        if constexpr (std::is_same_v<Stream, TlsStream>) {
            // The time-out set for reading the HTTP request would otherwise still run and cut the
            // play connection; the session has its own silence check.
            beast::get_lowest_layer(*ws).expires_never();
        }
        websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout = kCloseTimeout;
        // No idle time-out and no pings from Beast, as the frames after the handshake do not pass
        // through it.
        timeouts.idle_timeout = websocket::stream_base::none();
        timeouts.keep_alive_pings = false;
        ws->set_option(timeouts);
        ws->set_option(websocket::stream_base::decorator(
            [](websocket::response_type& response) { response.set(http::field::server, "drelvan-server"); }));
        ws->async_accept(request, [ws, server = std::move(server), remote = std::move(remote)](
                                      beast::error_code ec) mutable {
            if (ec) {
                core::logLine("play " + remote + ": upgrade failed: " + ec.message());
                return;
            }
            std::make_shared<PlaySocketSession>(std::move(ws->next_layer()), std::move(server), std::move(remote))
                ->start();
        });
    }

    void sendText(std::string text) override { send(std::move(text), true); }
    void sendBinary(std::string bytes) override { send(std::move(bytes), false); }

    void close(std::uint16_t code, std::string reason) override {
        // Posted even when called on the session's own executor, so a handler that closes from
        // inside onText() first returns. Frames sent before from another thread have their
        // takeArriving() posted already, ahead of this, and so go out before the close.
        asio::post(stream_.get_executor(), [self = this->shared_from_this(), code, reason = std::move(reason)] {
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

    static constexpr bool kPlain = std::is_same_v<Stream, tcp::socket>;

    void start() {
        if constexpr (kPlain) {
            beast::error_code ignored;
            stream_.non_blocking(true, ignored);  // so a write from a handler never waits
        }
        auto self = this->shared_from_this();
        // Registered before the handler exists, so a shutdown from another thread already finds
        // the session. Its goAway() only posts, and runs once this start is through.
        server_->add(this, self);
        handler_ = server_->playHandlers(self);
        lastActivity_ = std::chrono::steady_clock::now();
        armSilence(kSilenceTimeout);
        read();
    }

    // One read is out at a time: onRead() starts the next when it has handled this one. The read
    // also holds the session alive.
    void read() {
        char* const space = reader_.space();  // first: it makes the room spaceSize() tells
        stream_.async_read_some(asio::buffer(space, reader_.spaceSize()),
                                beast::bind_front_handler(&PlaySocketSession::onRead, this->shared_from_this()));
    }

    void onRead(beast::error_code ec, std::size_t count) {
        if (ec) {
            // Closing cancels both timers, whose handlers hold the session, so nothing keeps it
            // waiting after the end.
            closeSocket();
            finish(ec);
            return;
        }
        // After the peer's close, a protocol error or the teardown, input is still read but
        // dropped: without received() the next read uses the same room again. Reading on is how
        // the peer's end of the connection is noticed. With only closing_ set, frames are still
        // parsed, to find the peer's answer to the close.
        if (!tornDown_ && !peerClosed_ && !failed_) {
            reader_.received(count);
            handleFrames();
        }
        // A timer may have closed the socket after this read completed but before its handler ran.
        if (!socketOf(stream_).is_open()) {
            finish({});
            return;
        }
        read();
    }

    // A read may bring several frames or a part of one, so this goes on until the reader asks for
    // more bytes. A close, an oversized frame and a protocol error leave the loop, since nothing
    // behind them counts.
    void handleFrames() {
        for (;;) {
            const WsEvent event = reader_.next();
            switch (event.kind) {
                case WsEvent::Kind::NeedMore:
                    return;
                case WsEvent::Kind::Message:
                    onMessage(event);
                    break;
                case WsEvent::Kind::Ping:
                    onPing(event.payload);
                    break;
                // Needs no answer, and as it does not pass admitted() it neither costs a token nor
                // moves the silence clock.
                case WsEvent::Kind::Pong:
                    break;
                case WsEvent::Kind::Close:
                    onPeerClose(event.code);
                    return;
                case WsEvent::Kind::TooBig:
                    fail(proto::kCloseTooBig, "frame over " + std::to_string(proto::kMaxFrameBytes) + " bytes");
                    return;
                case WsEvent::Kind::Fail:
                    fail(event.code, event.why);
                    return;
            }
            if (ended_) {
                return;
            }
        }
    }

    void onMessage(const WsEvent& event) {
        if (!admitted()) {
            return;
        }
        if (event.text) {
            handler_->onText(event.payload);
        } else {
            handler_->onBinary(event.payload);
        }
    }

    // A ping counts as a message for the rate and its pong as a frame for the outgoing bound, so
    // a peer pinging without reading cannot grow what waits for it.
    void onPing(std::string_view payload) {
        if (admitted()) {
            // With the outgoing queue full this starts the close instead, and the flush below then
            // sends that.
            queueFrame(WsOpcode::Pong, payload);
            flush();
        }
    }

    // Whether a message or ping is taken: within the rate, and not once closing, when what the
    // peer sends no longer shows it alive (one that sends but does not read is cut by the silence
    // check instead of holding its connection).
    bool admitted() {
        if (closing_) {
            return false;
        }
        const auto now = std::chrono::steady_clock::now();
        // Set even for the message that breaks the rate. After that closing_ stops the updates, so
        // a peer that leaves the close unanswered is cut by the silence check 8 s later at the
        // latest.
        lastActivity_ = now;
        if (!takeToken(now)) {
            startClose(proto::kCloseRateLimited, "rate limit exceeded");
            return false;
        }
        return true;
    }

    void onPeerClose(std::uint16_t code) {
        if (closing_) {
            teardown();  // the answer to the server's own close
            return;
        }
        peerClosed_ = true;
        // A close frame without a status is told to the handler as 0.
        peerCode_ = code == kWsCloseNoStatus ? 0 : code;
        core::logLine("play " + remote_ + ": closed by the peer with " + std::to_string(peerCode_));
        // Comes after peerClosed_ and peerCode_, which it reads. The handler hears of the end
        // before the answer is written, and ended_ then makes enqueue() drop further frames, so
        // none can follow the close frame.
        finish({});
        cutAfterCloseTimeout();  // should the peer not read the answer
        // The answer goes after what is being written, in place of what is only queued.
        pending_.clear();
        pendingFrames_ = 0;
        appendWsClose(pending_, code);
        // Set before the flush, which reads it to know that this write carries the close.
        closeQueued_ = true;
        flush();
    }

    // A frame against the protocol: the close goes at once and the rest of the input is not read.
    void fail(std::uint16_t code, const std::string& reason) {
        // Set before startClose(), which drops the queued frames because of it. wrote() then tears
        // the connection down without waiting for the peer's answer.
        failed_ = true;
        startClose(code, reason);
    }

    // A token bucket filled by elapsed time, with no timer. The first call starts it at 60 tokens;
    // after 60 messages at once it is empty, and 50 ms later it holds 0.05 * 30 = 1.5, enough for
    // one more message with 0.5 left over. However long the pause, it holds no more than 60.
    bool takeToken(std::chrono::steady_clock::time_point now) {
        if (!bucketStarted_) {
            bucketStarted_ = true;
            tokens_ = kRateBurst;
        } else {
            const double seconds = std::chrono::duration<double>(now - lastRefill_).count();
            tokens_ = std::min(kRateBurst, tokens_ + seconds * kRatePerSecond);
        }
        // Moves on a refusal too: the time up to now is already counted in tokens_ and must not be
        // counted again.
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

    // The timer is not restarted for each message; it looks at the last activity when it fires.
    // With the last message 3 s after the start, the check at 8 s finds 5 s of quiet and waits 3 s
    // more, up to 11 s, exactly 8 s after that message.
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
        // Keeps finish() from logging the loss a second time.
        lostReason_ = true;
        // Closing makes the outstanding read fail, and onRead() then calls finish(), so the
        // handler is told there and not here.
        closeSocket();
    }

    void send(std::string data, bool text) {
        if constexpr (kPlain) {
            if (runningIn(stream_.get_executor())) {
                // Frames from other threads may still wait in arriving_, and writing this one at
                // once would overtake them. Joining that queue needs no post of its own: while it
                // holds anything, takeArriving() is already on its way.
                bool queuedBefore = false;
                {
                    std::lock_guard lock(arrivingMutex_);
                    queuedBefore = !arriving_.empty();
                    if (queuedBefore) {
                        arriving_.push_back(Outgoing{std::move(data), text});  // keeps the order
                    }
                }
                if (!queuedBefore) {
                    // Copies the data into pending_, so the string may go when this returns.
                    enqueue(data, text);
                    flush();
                }
                return;
            }
        }
        post(std::move(data), text);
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
            // True from the first waiting frame until takeArriving() empties the queue, both under
            // the mutex. A frame therefore either gets in before the swap or finds the flag down
            // and posts a new hand-over.
            takePosted_ = true;
        }
        asio::post(stream_.get_executor(), [self = this->shared_from_this()] { self->takeArriving(); });
    }

    void takeArriving() {
        {
            std::lock_guard lock(arrivingMutex_);
            // The swap keeps the lock short. taking_ was left empty, so arriving_ gets an empty
            // vector that still has its storage.
            taking_.swap(arriving_);
            takePosted_ = false;
        }
        for (const Outgoing& frame : taking_) {
            enqueue(frame.data, frame.text);
        }
        taking_.clear();
        // One flush after the whole loop, so the burst goes out in a single write.
        flush();
    }

    void enqueue(std::string_view data, bool text) {
        // Frames sent once a close has begun are dropped without a word, since WebSocket allows no
        // data after the close frame.
        if (closing_ || ended_) {
            return;
        }
        queueFrame(text ? WsOpcode::Text : WsOpcode::Binary, data);
    }

    void queueFrame(WsOpcode opcode, std::string_view payload) {
        // Counts both the frames waiting and those in the write out now: with 1000 being written
        // and 24 waiting, the next one reaches the bound of 1024 and starts the close. Frames
        // still in arriving_ count only once they are taken.
        if (pendingFrames_ + writingFrames_ >= kMaxQueuedFrames) {
            startClose(proto::kCloseTooSlow, "too slow to read: outgoing queue full");
            return;
        }
        appendWsFrame(pending_, opcode, payload);
        ++pendingFrames_;
    }

    void flush() {
        // Only one write may be out at a time. What is queued meanwhile stays in pending_ until
        // wrote() calls this again; after the teardown the sending side is shut and nothing more
        // goes out.
        if (writing_ || pending_.empty() || tornDown_) {
            return;
        }
        // The write points into out_, which must stay untouched until it completes, while new
        // frames are appended to pending_. Swapping keeps the storage of both strings.
        out_.swap(pending_);
        pending_.clear();
        writingFrames_ = pendingFrames_;
        pendingFrames_ = 0;
        // Taken now, because a close queued during an asynchronous write sets closeQueued_ while
        // its frame still waits in pending_ for the next one.
        const bool closeInThis = closeQueued_;
        std::size_t written = 0;
        if constexpr (kPlain) {
            beast::error_code ec;
            // Tries the socket directly, which is non-blocking and takes what the kernel has room
            // for. If it takes 1200 of 3000 bytes, the asynchronous write below sends the other
            // 1800 from offset 1200; if it would block, written stays 0 and all of it goes that
            // way.
            written = stream_.send(asio::buffer(out_), 0, ec);
            if (ec && ec != asio::error::would_block && ec != asio::error::try_again) {
                out_.clear();
                pending_.clear();
                writingFrames_ = 0;
                return;  // the read side sees the failure and ends the session
            }
            if (written == out_.size()) {
                wrote(closeInThis);
                return;
            }
        }
        // Only the asynchronous path needs the flag: a write completed above is over before
        // anything else can run on this executor.
        writing_ = true;
        asio::async_write(stream_, asio::buffer(out_.data() + written, out_.size() - written),
                          [self = this->shared_from_this(), closeInThis](beast::error_code ec, std::size_t) {
                              self->writing_ = false;
                              // The data is dropped and the session left to the read side, which
                              // reports the end.
                              if (ec) {
                                  self->out_.clear();
                                  self->pending_.clear();
                                  self->writingFrames_ = 0;
                                  return;
                              }
                              self->wrote(closeInThis);
                          });
    }

    void wrote(bool closeWasInIt) {
        out_.clear();
        writingFrames_ = 0;
        if (closeWasInIt) {
            // After answering the peer's close, or after a protocol error, there is nothing to
            // wait for and the server ends the connection. After a close of its own it first gives
            // the peer time to answer.
            if (peerClosed_ || failed_) {
                teardown();
            } else {
                cutAfterCloseTimeout();  // the time the peer has to answer the close
            }
            return;
        }
        flush();
    }

    void startClose(std::uint16_t code, const std::string& reason) {
        // The first close wins: a later one changes neither the code nor the reason, and no second
        // close frame is queued.
        if (closing_ || ended_) {
            return;
        }
        closing_ = true;
        // Kept for finish(), which hands it to the handler when the connection is really over.
        closeCode_ = code;
        core::logLine("play " + remote_ + ": closing with " + std::to_string(code) + ": " + reason);
        // A peer that does not read, or one that broke the protocol, gets its close at once
        // instead of after its queue.
        if (code == proto::kCloseTooSlow || failed_) {
            pending_.clear();
            pendingFrames_ = 0;
        }
        appendWsClose(pending_, code);
        closeQueued_ = true;
        flush();
    }

    // The close handshake is over (or was cut short): the server ends the TCP connection, and
    // reads what still comes until the peer's end, for at most the close time-out.
    void teardown() {
        if (tornDown_) {
            return;
        }
        tornDown_ = true;
        // Shuts only the sending side, so the close frame still reaches the peer. Closing a TCP
        // socket with unread input can reset the connection and lose what was sent last.
        beast::error_code ignored;
        socketOf(stream_).shutdown(tcp::socket::shutdown_send, ignored);
        cutAfterCloseTimeout();
    }

    void cutAfterCloseTimeout() {
        // Setting a new expiry cancels the wait before it, whose handler then gets an error and
        // does nothing. Calling this again starts the time-out afresh and leaves one timer
        // running.
        closeTimer_.expires_after(kCloseTimeout);
        closeTimer_.async_wait([self = this->shared_from_this()](beast::error_code ec) {
            if (!ec) {
                self->closeSocket();
            }
        });
    }

    void closeSocket() {
        // Cancelled waits complete with an error and let go of their hold on the session.
        silence_.cancel();
        closeTimer_.cancel();
        beast::error_code ignored;
        socketOf(stream_).close(ignored);
    }

    // Tells the handler of the end exactly once, whichever of the read error, the peer's close or
    // the closed socket comes first.
    void finish(beast::error_code ec) {
        if (ended_) {
            return;
        }
        ended_ = true;
        silence_.cancel();
        // Takes the session out of playConnections(), the count the shutdown in main waits on.
        // After a peer's close this comes before the TCP connection is closed.
        server_->remove(this);
        ConnectionEnd end = ConnectionEnd::Lost;
        std::uint16_t code = 0;
        // Looked at first, so a connection that breaks after the server began to close still
        // counts as closed by the server, with the server's code.
        if (closing_) {
            end = ConnectionEnd::ServerClosed;
            code = closeCode_;
        } else if (peerClosed_) {
            end = ConnectionEnd::PeerClosed;
            code = peerCode_;
        } else if (!lostReason_) {
            core::logLine("play " + remote_ + ": lost: " + (ec ? ec.message() : std::string("closed")));
        }
        if (handler_) {
            handler_->onEnded(end, code);
            // The handler was made with a shared pointer to this session; should it keep that, the
            // two would hold each other alive without this reset.
            handler_.reset();
        }
    }

    Stream stream_;
    std::shared_ptr<Server::Impl> server_;
    std::string remote_;
    WsReader reader_;
    asio::steady_timer silence_;
    asio::steady_timer closeTimer_;
    std::shared_ptr<PlayHandler> handler_;
    std::string pending_;  // whole frames waiting for the write out now
    std::string out_;      // the frames of the write out now
    // Counted apart because pending_ and out_ are plain bytes that no longer show where one frame
    // ends.
    std::size_t pendingFrames_ = 0;
    std::size_t writingFrames_ = 0;
    // Guards arriving_ and takePosted_ alone. The rest of the changing state is touched only on
    // the session's executor and needs no lock.
    std::mutex arrivingMutex_;
    std::vector<Outgoing> arriving_;
    std::vector<Outgoing> taking_;  // the frames being taken; kept to reuse its storage
    bool takePosted_ = false;
    std::chrono::steady_clock::time_point lastActivity_{};
    std::chrono::steady_clock::time_point lastRefill_{};
    double tokens_ = 0;
    bool bucketStarted_ = false;
    bool writing_ = false;
    // closing_ means the server began the close, peerClosed_ that the peer did. They are not both
    // set: onPeerClose() returns early when closing_ is up, and startClose() does so once the
    // session has ended.
    bool closing_ = false;
    bool closeQueued_ = false;
    bool peerClosed_ = false;
    bool failed_ = false;
    bool tornDown_ = false;
    bool ended_ = false;
    bool lostReason_ = false;
    std::uint16_t closeCode_ = 0;
    std::uint16_t peerCode_ = 0;
};

// One HTTP connection, taken request by request: read(), onRead(), dispatch(), respond(), then
// read() again while the connection is kept alive. The next read starts only after the answer is
// written, so answers keep the order of the requests. Pending operations hold the session; when a
// path returns without starting another, it is destroyed and its socket closes.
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
        // Beast's parser serves a single message, so each request gets a new one. buffer_ is kept,
        // as it may already hold the start of the next request.
        parser_.emplace();
        limitRequest(*parser_);
        beast::get_lowest_layer(stream_).expires_after(kHttpRequestTimeout);
        http::async_read(stream_, buffer_, *parser_,
                         beast::bind_front_handler(&HttpSession::onRead, this->shared_from_this()));
    }

    void onRead(beast::error_code ec, std::size_t) {
        // The peer closed between two requests, which is a normal end.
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
            // Not kept alive: the rest of the body is still unread and would be taken for the next
            // request.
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
            // A peer that simply goes away is not worth a log line.
            if (ec != asio::error::eof && ec != asio::error::connection_reset) {
                core::logLine("http " + remote_ + ": bad request: " + ec.message());
            }
            return;
        }
        http::request<http::string_body> message = parser_->release();
        // Kept in a member because the answer of a Blocking route is sent long after this function
        // has returned.
        keepAlive_ = message.keep_alive();
        if (websocket::is_upgrade(message)) {
            const std::string_view target = message.target();
            if (target.substr(0, target.find('?')) == kPlayPath && !server_->stopping) {
                using Layer = PlayLayerOf<Stream>;
                // The stream is moved out, so this session must not touch it afterwards; it ends
                // when the current handler returns.
                PlaySocketSession<typename Layer::type>::upgrade(Layer::from(std::move(stream_)), server_, remote_,
                                                                 std::move(message));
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
        // The worker runs the handler only and leaves the stream alone. The answer is posted back
        // to the session's executor, where respond() may use it. The handler pointer leads into
        // the route table, which must not change once the server runs.
        asio::post(server_->workers, [self = this->shared_from_this(), handler = found.handler,
                                      request = std::move(request), executor]() {
            HttpResponse response = run(*handler, request);
            asio::post(executor, [self, response = std::move(response)]() mutable {
                self->respond(std::move(response), self->keepAlive_);
            });
        });
    }

    static HttpResponse run(const HttpHandler& handler, const HttpRequest& request) {
        // Turns a std::exception into a 500 answer instead of letting it leave the thread that
        // runs the handler. Its text goes to the log; the client gets a fixed message.
        try {
            return handler(request);
        } catch (const std::exception& error) {
            core::logLine("http " + request.remote + ": " + request.method + " " + request.path +
                          " failed: " + error.what());
            return HttpResponse::error(500, "internal", "the request failed");
        }
    }

    void respond(HttpResponse answer, bool keepAlive) {
        // Shared with the completion handler because async_write() keeps only a reference, and the
        // response has to live until it is written.
        auto response =
            std::make_shared<http::response<http::string_body>>(static_cast<http::status>(answer.status), 11);
        response->set(http::field::server, "drelvan-server");
        response->set(http::field::content_type, answer.contentType);
        for (const auto& [name, value] : answer.headers) {
            response->set(name, value);
        }
        response->body() = std::move(answer.body);
        response->keep_alive(keepAlive);
        // Sets Content-Length from the body, so it has to follow the body's assignment.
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
            // Sends the TLS close and waits for the peer's, for at most the 2 s set above. The
            // empty handler is there to keep the session alive meanwhile.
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

// Keeps one accept out at a time, each completion starting the next. Every connection gets its own
// executor from sessionExecutor(), so connections run side by side while the handlers of one do
// not overlap.
void Server::Impl::accept() {
    acceptor.async_accept(
        sessionExecutor(), [self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
            // Checked before the error, since closing the acceptor on shutdown also completes this
            // accept with one.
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
                // The peer may be gone already. The session is started all the same, under the
                // name "unknown", and its first read finds out.
                const tcp::endpoint peer = socket.remote_endpoint(endpointError);
                std::string remote = endpointError ? std::string("unknown") : endpointText(peer);
                // Without this, TCP could hold a small frame back until the peer has acknowledged
                // the one before.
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

// Joining waits for Blocking handlers still at work, so the routes and what they use may be
// destroyed once this returns.
Server::~Server() {
    shutdown();
    impl_->workers.join();
}

// Throws std::runtime_error when the certificate, the address or the port cannot be used;
// otherwise returns the address really bound and leaves the first accept pending.
std::string Server::start() {
    Impl& impl = *impl_;
    if (impl.config.tls) {
        impl.tls.emplace(ssl::context::tls_server);
        // With these versions off, TLS 1.2 and later remain.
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
    // Each step runs only if the one before succeeded, so ec still holds the first failure when it
    // is reported below.
    if (!ec) {
        // Lets a restarted server bind its port while connections of the previous run linger in
        // TIME_WAIT.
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
    // Asked of the acceptor, not taken from the configuration, because port 0 lets the system
    // choose.
    const std::string bound = endpointText(impl.acceptor.local_endpoint());
    impl.accept();
    return bound;
}

void Server::shutdown() {
    // The signal handler and the destructor both come here; the exchange lets only the first
    // caller through.
    if (impl_->stopping.exchange(true)) {
        return;
    }
    // The acceptor may be in use on its own executor, so it is closed there. The handler holds
    // impl by shared_ptr, as it may run after the Server object is gone.
    asio::post(impl_->acceptor.get_executor(), [impl = impl_] {
        beast::error_code ignored;
        impl->acceptor.close(ignored);
    });
    std::vector<std::shared_ptr<PlaySessionBase>> open;
    {
        // Strong pointers are collected under the lock and used after it, so no session is called
        // while the registry is locked.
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
