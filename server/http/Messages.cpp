// Messages.cpp: response helpers.
#include "http/Messages.h"

#include <json/json.h>

namespace http {

Response answer(const Request& request, Status status, std::string body, const std::string& type) {
    Response response{status, request.version()};
    response.set(Field::server, "drelvan-server");
    response.set(Field::content_type, type);
    response.keep_alive(request.keep_alive());
    response.body() = std::move(body);
    response.prepare_payload();
    return response;
}

Response error(const Request& request, Status status, const std::string& word, const std::string& message) {
    Json::Value body;
    body["error"] = word;
    body["message"] = message;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    Response response = answer(request, status, Json::writeString(writer, body), "application/json");
    response.set(Field::cache_control, "no-store");
    return response;
}

std::string pathOf(const Request& request) {
    std::string target(request.target());
    std::size_t query = target.find('?');
    return query == std::string::npos ? target : target.substr(0, query);
}

std::optional<std::string> queryValue(const Request& request, const std::string& key) {
    std::string target(request.target());
    std::size_t start = target.find('?');
    if (start == std::string::npos) return std::nullopt;
    std::string query = target.substr(start + 1);
    std::size_t at = 0;
    while (at <= query.size()) {
        std::size_t end = query.find('&', at);
        if (end == std::string::npos) end = query.size();
        std::string pair = query.substr(at, end - at);
        std::size_t equals = pair.find('=');
        std::string name = pair.substr(0, equals);
        if (name == key) return equals == std::string::npos ? std::string() : pair.substr(equals + 1);
        at = end + 1;
    }
    return std::nullopt;
}

}  // namespace http
