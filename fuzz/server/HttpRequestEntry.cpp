// HttpRequestEntry.cpp: HTTP requests as the server reads them off its port: Beast's parser with the
// server's limits, the request made into the routes' form, and the route's answer: the pages, the
// content documents (their names mapped from the path), the /api/ bodies and query strings, on a
// real store. Up to eight requests are read one after another from an input, as a kept-alive
// connection sends them.
#include <boost/asio/buffer.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <memory>

#include "FuzzEntries.h"
#include "ServicesUnderFuzz.h"
#include "net/BeastRequest.h"

namespace fuzz {
namespace {

// A new store now and then, so the players the fuzzer signs up do not pile up.
constexpr int kInputsAStore = 4096;
constexpr int kRequestsAnInput = 8;

}  // namespace

int httpRequest(const std::uint8_t* data, std::size_t size) {
    static std::unique_ptr<ServicesUnderFuzz> services;
    static int inputs = 0;
    if (!services || ++inputs % kInputsAStore == 0) {
        services.reset();
        services = std::make_unique<ServicesUnderFuzz>("http_request");
    }
    boost::asio::const_buffer rest(data, size);
    for (int n = 0; n < kRequestsAnInput && rest.size() > 0; ++n) {
        drelvan::net::BeastRequestParser parser;
        drelvan::net::limitRequest(parser);
        parser.eager(true);
        boost::beast::error_code error;
        const std::size_t used = parser.put(rest, error);
        // Cut short or refused (a limit): the session waits for more or answers without a route.
        if (error || !parser.is_done()) return 0;
        rest += used;
        drelvan::net::BeastRequest message = parser.release();
        if (boost::beast::websocket::is_upgrade(message)) return 0;
        services->answer(drelvan::net::toRequest(message, "127.0.0.1:1"));
        if (!message.keep_alive()) return 0;
    }
    return 0;
}

}  // namespace fuzz
