// Messages.h: the HTTP request and response types every handler of the services speaks, and the
// shapes of their answers.
#pragma once

#include <boost/beast/http.hpp>
#include <optional>
#include <string>

namespace http {

namespace beast = boost::beast;
using Request = beast::http::request<beast::http::string_body>;
using Response = beast::http::response<beast::http::string_body>;
using Status = beast::http::status;
using Verb = beast::http::verb;
using Field = beast::http::field;

/** A response with body and type, keep-alive as the request asked. */
Response answer(const Request& request, Status status, std::string body, const std::string& type);
/** `{"error":WORD,"message":TEXT}` with the status. */
Response error(const Request& request, Status status, const std::string& word, const std::string& message);
/** The request's path without its query. */
std::string pathOf(const Request& request);
/** The value of `key` in the request's query, as it stands (no decoding), if present. */
std::optional<std::string> queryValue(const Request& request, const std::string& key);

}  // namespace http
