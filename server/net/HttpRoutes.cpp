/*
 * Looks up headers and query parameters in a request, builds the text, JSON and error answers, and
 * finds the route for a method and path. Routes stay in the order they were registered and find()
 * looks at each of them, so the order matters only between equally good matches, where the first
 * stays.
 */
#include "net/HttpRoutes.h"

#include <json/json.h>

namespace drelvan::net {

// Compares exactly, so a capital letter in lowerName finds nothing. The view points into the
// request and must not outlive it.
std::string_view HttpRequest::header(std::string_view lowerName) const {
    for (const auto& [name, value] : headers) {
        if (name == lowerName) {
            return value;
        }
    }
    return {};
}

// The first match wins. In a=1&b&c=3, c gives "3", while b has no '=' and gives "", the same as a
// missing name.
std::string HttpRequest::queryParam(std::string_view name) const {
    std::string_view rest = query;
    while (!rest.empty()) {
        const std::size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        const std::size_t equals = pair.find('=');
        if (pair.substr(0, equals) == name) {
            return equals == std::string_view::npos ? std::string() : std::string(pair.substr(equals + 1));
        }
        if (amp == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(amp + 1);
    }
    return {};
}

HttpResponse HttpResponse::text(int status, std::string body) {
    HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    return response;
}

HttpResponse HttpResponse::json(int status, std::string body) {
    HttpResponse response;
    response.status = status;
    response.contentType = "application/json";
    response.body = std::move(body);
    return response;
}

// The JSON writer escapes quotes and control characters in the message; the empty indentation
// keeps the answer on one line.
HttpResponse HttpResponse::error(int status, std::string_view word, std::string_view message) {
    Json::Value value(Json::objectValue);
    value["error"] = std::string(word);
    value["message"] = std::string(message);
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return json(status, Json::writeString(builder, value));
}

void HttpRoutes::exact(std::string method, std::string path, HttpHandler handler, HttpWork work) {
    routes_.push_back(Route{std::move(method), std::move(path), false, std::move(handler), work});
}

void HttpRoutes::prefix(std::string method, std::string pathPrefix, HttpHandler handler, HttpWork work) {
    routes_.push_back(Route{std::move(method), std::move(pathPrefix), true, std::move(handler), work});
}

HttpRoutes::Found HttpRoutes::find(std::string_view method, std::string_view path) const {
    Found found;
    const Route* best = nullptr;
    for (const Route& route : routes_) {
        const bool matches =
            route.isPrefix ? path.substr(0, route.path.size()) == route.path : path == route.path;
        if (!matches) {
            continue;
        }
        // Only remembered, since a later route may still have the right method.
        if (route.method != method) {
            found.pathKnown = true;
            continue;
        }
        // For /a/b/c, a prefix /a/b/ replaces /a/, and an exact /a/b/c replaces both.
        const bool better = best == nullptr || (best->isPrefix && !route.isPrefix) ||
                            (best->isPrefix && route.isPrefix && route.path.size() > best->path.size());
        if (better) {
            best = &route;
        }
    }
    if (best != nullptr) {
        found.handler = &best->handler;
        found.work = best->work;
        found.pathKnown = true;
    }
    return found;
}

}  // namespace drelvan::net
