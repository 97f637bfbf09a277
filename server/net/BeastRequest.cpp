/*
 * Bounds what Beast's parser takes in, and copies a finished message into an HttpRequest that owns
 * its strings.
 */
#include "net/BeastRequest.h"

#include <cctype>

#include "net/NetLimits.h"

namespace drelvan::net {

// Has to be called before the read starts, as the parser checks the limits while reading.
void limitRequest(BeastRequestParser& parser) {
    parser.header_limit(kMaxHttpHeaderBytes);
    parser.body_limit(kMaxHttpBodyBytes);
}

HttpRequest toRequest(const BeastRequest& message, const std::string& remote) {
    HttpRequest request;
    request.method = std::string(message.method_string());
    request.target = std::string(message.target());
    // For /a?b=1 the '?' is at 2: path /a, query b=1. Without one, npos makes the path the whole
    // target.
    const std::size_t question = request.target.find('?');
    request.path = request.target.substr(0, question);
    if (question != std::string::npos) {
        request.query = request.target.substr(question + 1);
    }
    for (const auto& field : message) {
        std::string name(field.name_string());
        for (char& c : name) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        request.headers.emplace_back(std::move(name), std::string(field.value()));
    }
    request.body = message.body();
    request.remote = remote;
    return request;
}

}  // namespace drelvan::net
