// Messages.h: the HTTP request and response of the server's routes, as the services' handlers use
// them, and the shapes of their answers.
#pragma once

#include <string>
#include <string_view>

#include "net/HttpTypes.h"

namespace http {

using Request = drelvan::net::HttpRequest;
using Response = drelvan::net::HttpResponse;

/** Whether the query names the parameter at all (with or without a value). */
bool hasQueryParam(const Request& request, std::string_view name);
/** The value of a header set on a response, or "". */
std::string_view headerOf(const Response& response, std::string_view name);

/** A JSON answer, never cached. */
Response json(int status, std::string body);
/** `{"error":WORD,"message":TEXT}`, never cached. */
Response error(int status, const std::string& word, const std::string& message);

}  // namespace http
