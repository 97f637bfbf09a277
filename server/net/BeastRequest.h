// BeastRequest.h: an HTTP request as Beast reads it off the socket, with the server's limits, and
// the same request made into the server's own HttpRequest for the routes.
#pragma once

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <string>

#include "net/HttpTypes.h"

namespace drelvan::net {

using BeastRequest = boost::beast::http::request<boost::beast::http::string_body>;
using BeastRequestParser = boost::beast::http::request_parser<boost::beast::http::string_body>;

// The header and body limits of every request the server reads.
void limitRequest(BeastRequestParser& parser);

// Path and query split at the first '?', header names lower-cased.
HttpRequest toRequest(const BeastRequest& message, const std::string& remote);

}  // namespace drelvan::net
