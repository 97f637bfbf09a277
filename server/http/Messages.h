// Messages.h: the HTTP request and response the services' handlers take and give, free of the
// HTTP library, and the shapes of their answers.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace http {

struct Request {
    std::string method;                                        // "GET", "POST", ...
    std::string path;                                          // the target before '?'
    std::string query;                                         // the target after '?'
    std::vector<std::pair<std::string, std::string>> headers;  // names lower-cased
    std::string body;

    /** The first header of that name (given lower-case), or "". */
    std::string_view header(std::string_view lowerName) const;
    /** A query parameter's raw value, or "" (percent escapes left as sent). */
    std::string queryParam(std::string_view name) const;
    bool hasQueryParam(std::string_view name) const;
};

struct Response {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;

    /** The value of a header set on the response, or "". */
    std::string_view header(std::string_view name) const;
};

Response json(int status, std::string body);
/** `{"error":WORD,"message":TEXT}`, never cached. */
Response error(int status, const std::string& word, const std::string& message);

}  // namespace http
