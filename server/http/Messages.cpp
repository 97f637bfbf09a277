// Messages.cpp: request lookups and response shapes.
#include "http/Messages.h"

namespace http {

// Tells a parameter that is present but empty from an absent one: "a=1&flag" has "flag". Names are
// compared as written, without percent-decoding.
bool hasQueryParam(const Request& request, std::string_view name) {
    std::string_view query = request.query;
    while (!query.empty()) {
        std::size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        // With no '=' in the pair, find gives npos and the whole pair is the name.
        if (pair.substr(0, pair.find('=')) == name) return true;
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return false;
}

// The name must match in case as well. The view points into the response, and an absent header
// looks like an empty one.
std::string_view headerOf(const Response& response, std::string_view name) {
    for (const auto& [key, value] : response.headers) {
        if (key == name) return value;
    }
    return {};
}

Response json(int status, std::string body) {
    Response response = Response::json(status, std::move(body));
    response.headers.emplace_back("Cache-Control", "no-store");
    return response;
}

Response error(int status, const std::string& word, const std::string& message) {
    Response response = Response::error(status, word, message);
    response.headers.emplace_back("Cache-Control", "no-store");
    return response;
}

}  // namespace http
