// ContentFiles.h: the documents, pages and images of the content/ folder, served by name.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "http/Messages.h"

namespace content {

/** No file of content/ is larger; one that is, is never sent. */
constexpr std::size_t kMaxContentBytes = 1024 * 1024;
/** Documents may change with a release; clients ask again after this and get 304 when unchanged. */
constexpr int kMaxAgeSeconds = 300;
/** Written in documents where the server's own address belongs (the catalogue's links). */
constexpr const char* kBasePlaceholder = "{base}";

/**
 * A name is relative, made of [A-Za-z0-9._-] segments separated by '/', none empty or starting
 * with '.', so it cannot leave the folder; no part of the way may be a symbolic link.
 */
bool safeName(const std::string& name);

class ContentFiles {
public:
    explicit ContentFiles(std::string root);

    /**
     * The file as a response, with ETag, Last-Modified and Cache-Control; 304 when the request's
     * If-None-Match names this version. `origin` replaces kBasePlaceholder in JSON documents.
     * None when there is no such file (or the name is not safe).
     */
    std::optional<http::Response> serve(const http::Request& request, const std::string& name,
                                        const std::string& origin) const;
    /** The file's text, or none (same checks as serve). */
    std::optional<std::string> read(const std::string& name) const;
    const std::string& folder() const { return root; }

private:
    std::string root;
};

/** "SCHEME://HOST[:PORT]" from the request's Host header when it is a plain host name or address, with
 * the scheme of `fallback` (the server's own address); else `fallback`. */
std::string originOf(const http::Request& request, const std::string& fallback);

}  // namespace content
