// HttpRoutes.h: the HTTP routes of the server's port, registered before the server starts and
// read-only once it runs. A route matches a method and either an exact path or a path prefix; the
// exact path wins, then the longest prefix.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "net/HttpTypes.h"

namespace drelvan::net {

using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;

// Inline handlers run on the I/O thread and must be quick; Blocking ones (a database, a file) run on
// the server's worker pool and their answer is sent when they return.
enum class HttpWork { Inline, Blocking };

class HttpRoutes {
public:
    void exact(std::string method, std::string path, HttpHandler handler, HttpWork work = HttpWork::Inline);
    void prefix(std::string method, std::string pathPrefix, HttpHandler handler,
                HttpWork work = HttpWork::Inline);

    struct Found {
        const HttpHandler* handler = nullptr;  // null: no route for this method and path
        HttpWork work = HttpWork::Inline;
        bool pathKnown = false;  // some route has the path with another method (405, not 404)
    };
    Found find(std::string_view method, std::string_view path) const;

private:
    struct Route {
        std::string method;
        std::string path;
        bool isPrefix = false;
        HttpHandler handler;
        HttpWork work = HttpWork::Inline;
    };
    std::vector<Route> routes_;
};

}  // namespace drelvan::net
