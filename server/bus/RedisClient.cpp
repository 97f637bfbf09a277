/*
 * Runs one Redis connection in a loop: resolve, connect, read and, after a loss, pause before
 * trying again. A command is posted to the strand and split in two: its bytes go to writes_, its
 * callback to waiting_. writeNext() sends the bytes in batches; readMore() takes replies apart and
 * dispatch() gives each to the oldest callback or, in subscriber mode, to push_. Connection
 * failures end in lose(), which clears both queues and makes the old socket's handlers do nothing.
 * After construction this state is touched only on the strand and needs no lock, apart from up_,
 * which up() may read from elsewhere.
 */
#include "bus/RedisClient.h"

#include <hiredis.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include "bus/RedisLimits.h"
#include "core/Log.h"

namespace drelvan::bus {

namespace {

// Copies the whole tree, so the result stays valid after readMore() frees the hiredis object.
// Lengths come from raw.len, so zero bytes inside a text survive.
RedisReply copyReply(const redisReply& raw) {
    RedisReply reply;
    switch (raw.type) {
        case REDIS_REPLY_STATUS:
            reply.type = RedisReply::Type::Status;
            reply.text.assign(raw.str, raw.len);
            break;
        case REDIS_REPLY_ERROR:
            reply.type = RedisReply::Type::Error;
            reply.text.assign(raw.str, raw.len);
            break;
        case REDIS_REPLY_INTEGER:
            reply.type = RedisReply::Type::Integer;
            reply.integer = raw.integer;
            break;
        case REDIS_REPLY_STRING:
            reply.type = RedisReply::Type::String;
            reply.text.assign(raw.str, raw.len);
            break;
        case REDIS_REPLY_ARRAY:
            reply.type = RedisReply::Type::Array;
            reply.elements.reserve(raw.elements);
            for (std::size_t i = 0; i < raw.elements; ++i) {
                reply.elements.push_back(copyReply(*raw.element[i]));
            }
            break;
        // A nil reply lands here, as does a type not listed above.
        default:
            reply.type = RedisReply::Type::Nil;
            break;
    }
    return reply;
}

// Each argument is written with its length in front, so spaces or line breaks cannot split it:
// {"DEL", "a b"} goes out as *2, $3, DEL, $3, a b, each ended by CRLF. An empty result means that
// formatting failed.
std::string encode(const std::vector<std::string>& args) {
    std::vector<const char*> pointers;
    std::vector<std::size_t> lengths;
    pointers.reserve(args.size());
    lengths.reserve(args.size());
    // Only addresses are kept, so args must stay unchanged until the formatting call returns.
    for (const std::string& arg : args) {
        pointers.push_back(arg.data());
        lengths.push_back(arg.size());
    }
    char* formatted = nullptr;
    const int length =
        redisFormatCommandArgv(&formatted, static_cast<int>(args.size()), pointers.data(), lengths.data());
    if (length < 0 || formatted == nullptr) {
        return {};
    }
    std::string out(formatted, static_cast<std::size_t>(length));
    redisFreeCommand(formatted);
    return out;
}

}  // namespace

// The methods here call shared_from_this(), which needs an owning shared_ptr. make_shared cannot
// reach the private constructor, hence the plain new.
std::shared_ptr<RedisClient> RedisClient::create(boost::asio::io_context& io, RedisAddress address,
                                                 std::string name) {
    return std::shared_ptr<RedisClient>(new RedisClient(io, std::move(address), std::move(name)));
}

RedisClient::RedisClient(boost::asio::io_context& io, RedisAddress address, std::string name)
    : strand_(boost::asio::make_strand(io)),
      resolver_(strand_),
      socket_(strand_),
      retry_(strand_),
      address_(std::move(address)),
      name_(std::move(name)),
      reader_(redisReaderCreate()),
      readBuffer_(kRedisReadChunk),
      backoff_(kRedisRetryFirst) {}

// Pending handlers own the client too, so this runs only when none is left to use the reader.
RedisClient::~RedisClient() { redisReaderFree(reader_); }

bool RedisClient::up() const { return up_; }

void RedisClient::start(Status status, Push push) {
    boost::asio::post(strand_,
                      [self = shared_from_this(), status = std::move(status), push = std::move(push)] {
                          self->status_ = status;
                          self->push_ = push;
                          self->connect();
                      });
}

void RedisClient::stop() {
    boost::asio::post(strand_, [self = shared_from_this()] {
        // Set before lose(), which then leaves the retry timer unarmed.
        self->stopped_ = true;
        self->retry_.cancel();
        self->resolver_.cancel();
        self->lose("stopped");
    });
}

void RedisClient::connect() {
    if (stopped_) {
        return;
    }
    resolver_.async_resolve(
        address_.host, std::to_string(address_.port),
        [self = shared_from_this()](const boost::system::error_code& ec,
                                    const boost::asio::ip::tcp::resolver::results_type& results) {
            if (ec) {
                self->lose("cannot resolve " + self->address_.host + ": " + ec.message());
                return;
            }
            boost::asio::async_connect(
                self->socket_, results,
                [self](const boost::system::error_code& connectError, const boost::asio::ip::tcp::endpoint&) {
                    // stop() may run while a finished connect waits for its turn; without this
                    // check a stopped client would come up.
                    if (self->stopped_) {
                        return;
                    }
                    if (connectError) {
                        self->lose(connectError.message());
                        return;
                    }
                    self->connected();
                });
        });
}

void RedisClient::connected() {
    boost::system::error_code ignored;
    // Small commands leave at once instead of waiting for TCP to fill a packet. The connection
    // works without the option, so an error is ignored.
    socket_.set_option(boost::asio::ip::tcp::no_delay(true), ignored);
    up_ = true;
    // Ends the outage: the next loss is logged again and starts from the shortest pause.
    downLogged_ = false;
    backoff_ = kRedisRetryFirst;
    core::logLine("redis " + name_ + ": connected to " + address_.text());
    readMore();
    if (status_) {
        status_(true);
    }
}

// Works from any stage, also before the connection was up. up_ falls and generation_ rises before
// a callback runs, so callbacks see the connection as gone.
void RedisClient::lose(const std::string& why) {
    const bool wasUp = up_;
    up_ = false;
    ++generation_;
    boost::system::error_code ignored;
    socket_.shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    writes_.clear();
    writing_ = false;
    // The old reader may hold half a reply, which would garble the first reply of the next
    // connection.
    redisReaderFree(reader_);
    reader_ = redisReaderCreate();
    std::deque<Done> failed;
    // Taken out of the queue before the callbacks run, so each is answered once.
    failed.swap(waiting_);
    for (Done& done : failed) {
        if (done) {
            done(RedisReply::failure("redis unavailable: " + why));
        }
    }
    if (stopped_) {
        core::logLine("redis " + name_ + ": closed");
    } else if (!downLogged_) {
        core::logLine("redis " + name_ + ": no connection to " + address_.text() + " (" + why +
                      "), trying again");
        downLogged_ = true;
    }
    // A failed attempt to connect is no change, so it is not reported.
    if (wasUp && status_) {
        status_(false);
    }
    retryLater();
}

void RedisClient::retryLater() {
    if (stopped_) {
        return;
    }
    retry_.expires_after(backoff_);
    // The pauses run 100, 200, 400, 800, 1600 and then 2000 ms, as the doubled 3200 is cut to the
    // cap.
    backoff_ = std::min<std::chrono::milliseconds>(backoff_ * 2, kRedisRetryCap);
    retry_.async_wait([self = shared_from_this()](const boost::system::error_code& ec) {
        if (!ec) {
            self->connect();
        }
    });
}

void RedisClient::command(std::vector<std::string> args, Done done) {
    // Posting lets other threads call this, and done never runs inside the call, so a caller may
    // hold a lock that done takes as well.
    boost::asio::post(strand_,
                      [self = shared_from_this(), args = std::move(args), done = std::move(done)]() mutable {
                          if (!self->up_) {
                              if (done) {
                                  done(RedisReply::failure("redis unavailable"));
                              }
                              return;
                          }
                          if (self->waiting_.size() >= kRedisMaxWaiting) {
                              if (done) {
                                  done(RedisReply::failure("redis: too many commands waiting"));
                              }
                              return;
                          }
                          std::string bytes = encode(args);
                          if (bytes.empty()) {
                              if (done) {
                                  done(RedisReply::failure("redis: command not encodable"));
                              }
                              return;
                          }
                          // Queued in the same step as the bytes, so callbacks and replies keep
                          // the same order; an empty done is queued too, to hold its place.
                          // Replies to a subscriber do not match commands one to one, so there
                          // done is discarded once the command is queued.
                          if (!self->push_) {
                              self->waiting_.push_back(std::move(done));
                          }
                          self->writes_.push_back(std::move(bytes));
                          self->writeNext();
                      });
}

void RedisClient::writeNext() {
    // Two writes at once could mix their bytes. What arrives during a write stays in writes_ until
    // the handler calls this again.
    if (writing_ || writes_.empty() || !up_) {
        return;
    }
    writing_ = true;
    // Everything queued so far goes out in one write.
    auto batch = std::make_shared<std::string>();
    while (!writes_.empty()) {
        *batch += writes_.front();
        writes_.pop_front();
    }
    boost::asio::async_write(socket_, boost::asio::buffer(*batch),
                             [self = shared_from_this(), batch, generation = generation_](
                                 const boost::system::error_code& ec, std::size_t) {
                                 // lose() has already reset writing_; clearing it from an old
                                 // handler could let two writes overlap on the new connection.
                                 if (generation != self->generation_) {
                                     return;
                                 }
                                 self->writing_ = false;
                                 if (ec) {
                                     self->lose(ec.message());
                                     return;
                                 }
                                 self->writeNext();
                             });
}

void RedisClient::readMore() {
    socket_.async_read_some(
        boost::asio::buffer(readBuffer_), [self = shared_from_this(), generation = generation_](
                                              const boost::system::error_code& ec, std::size_t n) {
            if (generation != self->generation_) {
                return;
            }
            if (ec) {
                self->lose(ec == boost::asio::error::eof ? "closed by the server" : ec.message());
                return;
            }
            // One read may bring several replies or only part of one. The reader keeps the bytes,
            // and a null raw below means that the rest has yet to arrive.
            if (redisReaderFeed(self->reader_, self->readBuffer_.data(), n) != REDIS_OK) {
                self->lose("unreadable reply");
                return;
            }
            for (;;) {
                void* raw = nullptr;
                if (redisReaderGetReply(self->reader_, &raw) != REDIS_OK) {
                    self->lose("unreadable reply");
                    return;
                }
                if (raw == nullptr) {
                    break;
                }
                RedisReply reply = copyReply(*static_cast<redisReply*>(raw));
                freeReplyObject(raw);
                self->dispatch(std::move(reply));
                // dispatch() may have called lose(), which replaced the reader and closed the
                // socket this loop was serving.
                if (generation != self->generation_) {
                    return;
                }
            }
            self->readMore();
        });
}

void RedisClient::dispatch(RedisReply reply) {
    if (push_) {
        push_(reply);
        return;
    }
    // With no callback waiting, replies can no longer be matched to commands, so the connection is
    // started afresh.
    if (waiting_.empty()) {
        lose("a reply nobody asked for");
        return;
    }
    Done done = std::move(waiting_.front());
    waiting_.pop_front();
    if (done) {
        done(std::move(reply));
    }
}

}  // namespace drelvan::bus
