// RedisClient.h: one connection to Redis on Asio. Commands are argument vectors (never text put
// together from input), pipelined, answered in order on the connection's strand. A lost connection
// fails what was waiting, logs one line, and is made again after a pause; while it is down every
// command fails at once, so callers never wait on a Redis that is gone.
#pragma once

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bus/RedisReply.h"
#include "bus/RedisUrl.h"

struct redisReader;

namespace drelvan::bus {

class RedisClient : public std::enable_shared_from_this<RedisClient> {
public:
    using Done = std::function<void(RedisReply)>;
    using Push = std::function<void(const RedisReply&)>;
    using Status = std::function<void(bool up)>;

    // name: what log lines call this connection.
    static std::shared_ptr<RedisClient> create(boost::asio::io_context& io, RedisAddress address,
                                               std::string name);
    ~RedisClient();
    RedisClient(const RedisClient&) = delete;
    RedisClient& operator=(const RedisClient&) = delete;

    // Connects, and connects again after every loss; status hears each change, on the strand.
    // push, when given, puts the connection in subscriber mode: every reply goes to it.
    void start(Status status, Push push = nullptr);
    // done (optional in subscriber mode) runs on the strand, with an error reply on failure.
    void command(std::vector<std::string> args, Done done);
    // Closes the connection for good; waiting commands fail.
    void stop();
    bool up() const;

private:
    RedisClient(boost::asio::io_context& io, RedisAddress address, std::string name);
    void connect();
    void connected();
    void lose(const std::string& why);
    void retryLater();
    void writeNext();
    void readMore();
    void dispatch(RedisReply reply);

    boost::asio::strand<boost::asio::io_context::executor_type> strand_;
    boost::asio::ip::tcp::resolver resolver_;
    boost::asio::ip::tcp::socket socket_;
    boost::asio::steady_timer retry_;
    RedisAddress address_;
    std::string name_;
    Status status_;
    Push push_;
    redisReader* reader_;
    std::vector<char> readBuffer_;
    std::deque<std::string> writes_;
    std::deque<Done> waiting_;
    bool writing_ = false;
    std::atomic<bool> up_ = false;
    bool stopped_ = false;
    bool downLogged_ = false;
    unsigned generation_ = 0;  // bumped at every loss: handlers of an older connection do nothing
    std::chrono::milliseconds backoff_;
};

}  // namespace drelvan::bus
