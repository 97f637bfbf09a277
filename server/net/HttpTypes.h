// HttpTypes.h: a parsed HTTP request and the response a route gives, free of the HTTP library.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace drelvan::net {

struct HttpRequest {
    std::string method;                                        // "GET", "POST", ...
    std::string target;                                        // as sent: path and query
    std::string path;                                          // the target before '?'
    std::string query;                                         // the target after '?', without it
    std::vector<std::pair<std::string, std::string>> headers;  // names lower-cased
    std::string body;
    std::string remote;  // address:port of the peer

    // The first header of that name (given lower-case), or "".
    std::string_view header(std::string_view lowerName) const;
    // A query parameter's raw value, or "" (percent escapes are left as sent).
    std::string queryParam(std::string_view name) const;
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;

    static HttpResponse text(int status, std::string body);
    static HttpResponse json(int status, std::string body);
    // The error shape of the HTTP API: {"error":WORD,"message":TEXT}.
    static HttpResponse error(int status, std::string_view word, std::string_view message);
};

}  // namespace drelvan::net
