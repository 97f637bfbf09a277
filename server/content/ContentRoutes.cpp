// ContentRoutes.cpp: the address table.
#include "content/ContentRoutes.h"

#include <utility>

namespace content {

namespace {
struct Fixed {
    const char* path;
    const char* file;
};
// Paths are compared whole, so "/game/" with a trailing slash does not match "/game".
constexpr Fixed kFixed[] = {
    {"/policy_ver_check/policy.json", "policy_ver_check/policy.json"},
    {"/game", "pages/game.html"},
    {"/game/review", "pages/review.html"},
    {"/game/share", "pages/share.html"},
    {"/game/social", "pages/social.html"},
    {"/style.css", "pages/style.css"},
};
// The policy pages exist in these languages; any other asks for English.
constexpr const char* kPolicyLanguages[] = {"ko", "en"};
constexpr const char* kCataloguePrefix = "/moregame/";

// The result becomes part of a file name, so it is one of the known languages and not whatever the
// client sent.
std::string policyLanguage(const http::Request& request) {
    std::string lang = request.queryParam("lang");
    for (const char* known : kPolicyLanguages) {
        if (lang == known) return lang;
    }
    return "en";
}
}  // namespace

ContentRoutes::ContentRoutes(const ContentFiles& content, std::string origin)
    : files(content), fallbackOrigin(std::move(origin)) {}

std::optional<std::string> ContentRoutes::fileFor(const http::Request& request) const {
    for (const Fixed& fixed : kFixed) {
        if (request.path == fixed.path) return std::string(fixed.file);
    }
    if (request.path == "/terms") return "terms/" + policyLanguage(request) + ".html";
    if (request.path == "/personal") return "personal/" + policyLanguage(request) + ".html";
    std::string prefix = kCataloguePrefix;
    // The rest of the path is passed on unchecked here; safeName judges it when the file is
    // loaded. A bare "/moregame/" gives an empty last segment and so a 404.
    if (request.path.rfind(prefix, 0) == 0) return "moregame/" + request.path.substr(prefix.size());
    return std::nullopt;
}

void ContentRoutes::setFallbackOrigin(std::string origin) {
    std::lock_guard<std::mutex> lock(mutex);
    fallbackOrigin = std::move(origin);
}

// Returns a copy made under the lock, as setFallbackOrigin may replace the string while requests
// are handled.
std::string ContentRoutes::fallback() const {
    std::lock_guard<std::mutex> lock(mutex);
    return fallbackOrigin;
}

std::optional<http::Response> ContentRoutes::handle(const http::Request& request) const {
    std::optional<std::string> file = fileFor(request);
    if (!file) return std::nullopt;
    // Checked after the path, so a POST to a path that is not content still returns none and not a
    // 405.
    if (request.method != "GET" && request.method != "HEAD") return http::error(405, "method", "GET only");
    std::optional<http::Response> response = files.serve(request, *file, originOf(request, fallback()));
    if (!response) return http::error(404, "not-found", "no such document");
    return response;
}

}  // namespace content
