// Messages.cpp: request lookups and response shapes.
#include "http/Messages.h"

#include <json/json.h>

namespace http {

namespace {
struct QueryPair {
    bool found = false;
    std::string value;
};

QueryPair findParam(std::string_view query, std::string_view name) {
    while (!query.empty()) {
        std::size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        std::size_t equals = pair.find('=');
        if (pair.substr(0, equals) == name) {
            return {true,
                    equals == std::string_view::npos ? std::string() : std::string(pair.substr(equals + 1))};
        }
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return {};
}
}  // namespace

std::string_view Request::header(std::string_view lowerName) const {
    for (const auto& [name, value] : headers) {
        if (name == lowerName) return value;
    }
    return {};
}

std::string Request::queryParam(std::string_view name) const { return findParam(query, name).value; }

bool Request::hasQueryParam(std::string_view name) const { return findParam(query, name).found; }

std::string_view Response::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (key == name) return value;
    }
    return {};
}

Response json(int status, std::string body) {
    Response response;
    response.status = status;
    response.contentType = "application/json";
    response.body = std::move(body);
    response.headers.emplace_back("Cache-Control", "no-store");
    return response;
}

Response error(int status, const std::string& word, const std::string& message) {
    Json::Value value(Json::objectValue);
    value["error"] = word;
    value["message"] = message;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return json(status, Json::writeString(writer, value));
}

}  // namespace http
