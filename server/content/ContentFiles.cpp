// ContentFiles.cpp: safe names, reading, caching headers.
#include "content/ContentFiles.h"

#include <fcntl.h>
#include <openssl/sha.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <utility>

namespace content {

namespace {
struct Type {
    const char* extension;
    const char* mime;
};
// Also the list of what may be served: safeName refuses a name whose extension has no row here.
constexpr Type kTypes[] = {
    {".json", "application/json"},
    {".html", "text/html; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".png", "image/png"},
    {".webp", "image/webp"},
    {".txt", "text/plain; charset=utf-8"},
};

// The match is case-sensitive and needs something before the extension, so both "A.PNG" and ".png"
// give null.
const char* typeOf(const std::string& name) {
    for (const Type& type : kTypes) {
        std::string extension = type.extension;
        if (name.size() > extension.size() &&
            name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
            return type.mime;
    }
    return nullptr;
}

bool nameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

// Time 0 gives "Thu, 01 Jan 1970 00:00:00 GMT".
std::string httpDate(time_t when) {
    std::tm parts{};
    gmtime_r(&when, &parts);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
    return text;
}

std::string etagOf(const std::string& bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    static const char digits[] = "0123456789abcdef";
    std::string tag = "\"";
    // Eight digest bytes make 16 hex digits, a byte 0xa7 becoming "a7"; the quotes belong to the
    // tag and take part in the comparison in serve.
    for (int i = 0; i < 8; ++i) {
        tag.push_back(digits[digest[i] >> 4]);
        tag.push_back(digits[digest[i] & 15]);
    }
    return tag + "\"";
}

/** Opens root/name walking each part with O_NOFOLLOW, so no symbolic link is ever followed. */
int openInside(const std::string& root, const std::string& name) {
    // For "pages/game.html" this opens root, then pages relative to it, then game.html relative to
    // pages. The caller owns the returned descriptor.
    int dir = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return -1;
    std::size_t at = 0;
    while (true) {
        std::size_t slash = name.find('/', at);
        std::string part = name.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        bool last = slash == std::string::npos;
        int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (last ? 0 : O_DIRECTORY);
        int next = openat(dir, part.c_str(), flags);
        // The parent is released whether or not openat succeeded, so no exit from the loop leaks
        // it.
        close(dir);
        if (next < 0 || last) return next;
        dir = next;
        at = slash + 1;
    }
}

struct Loaded {
    std::string bytes;
    time_t modified = 0;
};

// Both read and serve come through here, so the name check and the size limit hold for each of
// them.
std::optional<Loaded> load(const std::string& root, const std::string& name) {
    if (!safeName(name)) return std::nullopt;
    int fd = openInside(root, name);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    // Examines the opened descriptor, not the path, so the file checked is the file read even if
    // the name is replaced meanwhile.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::size_t>(info.st_size) > kMaxContentBytes) {
        close(fd);
        return std::nullopt;
    }
    Loaded loaded;
    loaded.modified = info.st_mtime;
    loaded.bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    // read may return fewer bytes than asked. A file that shrank since fstat ends the loop early
    // and gives none instead of a truncated document.
    while (got < loaded.bytes.size()) {
        ssize_t n = ::read(fd, loaded.bytes.data() + got, loaded.bytes.size() - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    if (got != loaded.bytes.size()) return std::nullopt;
    return loaded;
}

void replaceAll(std::string& text, const std::string& what, const std::string& with) {
    // The search resumes after the inserted text, so a replacement containing the placeholder is
    // not expanded again. The searched text must not be empty, as an empty string matches
    // everywhere.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}

// Brackets and colons are not included, so a bracketed IPv6 Host makes originOf use its fallback.
bool hostCharacter(char c) { return nameCharacter(c) && c != '_'; }
}  // namespace

bool safeName(const std::string& name) {
    if (name.empty() || name.size() > 200) return false;
    std::size_t at = 0;
    // The <= lets a trailing slash be caught: for "a/" the second round starts at 2, the size,
    // finds an empty segment and refuses.
    while (at <= name.size()) {
        std::size_t slash = name.find('/', at);
        std::size_t end = slash == std::string::npos ? name.size() : slash;
        // Refusing a leading dot rules out "." and ".." as well as hidden files.
        if (end == at || name[at] == '.') return false;
        for (std::size_t i = at; i < end; ++i) {
            if (!nameCharacter(name[i])) return false;
        }
        if (slash == std::string::npos) break;
        at = slash + 1;
    }
    return typeOf(name) != nullptr;
}

ContentFiles::ContentFiles(std::string folder) : root(std::move(folder)) {}

std::optional<std::string> ContentFiles::read(const std::string& name) const {
    std::optional<Loaded> loaded = load(root, name);
    if (!loaded) return std::nullopt;
    return std::move(loaded->bytes);
}

std::optional<http::Response> ContentFiles::serve(const http::Request& request, const std::string& name,
                                                  const std::string& origin) const {
    std::optional<Loaded> loaded = load(root, name);
    if (!loaded) return std::nullopt;
    const char* type = typeOf(name);
    // type is not null here, since load accepted the name and safeName requires a known extension.
    if (std::string(type) == "application/json") replaceAll(loaded->bytes, kBasePlaceholder, origin);
    http::Response response;
    // Hashed after the replacement, so the tag describes the bytes sent and differs between
    // origins when the document holds the placeholder.
    std::string etag = etagOf(loaded->bytes);
    response.headers.emplace_back("ETag", etag);
    response.headers.emplace_back("Last-Modified", httpDate(loaded->modified));
    response.headers.emplace_back("Cache-Control", "public, max-age=" + std::to_string(kMaxAgeSeconds));
    response.contentType = type;
    // The header must equal the whole tag, quotes included. The caching headers are already set,
    // so the 304 carries them too.
    if (request.header("if-none-match") == etag) {
        response.status = 304;
        return response;
    }
    response.body = std::move(loaded->bytes);
    return response;
}

// The Host header comes from the client and ends up inside documents, so anything beyond host
// characters and a numeric port yields the fallback.
std::string originOf(const http::Request& request, const std::string& fallback) {
    std::string host(request.header("host"));
    if (host.empty() || host.size() > 100) return fallback;
    // Without a colon, substr takes the whole header as the name.
    std::size_t colon = host.rfind(':');
    std::string name = host.substr(0, colon);
    if (name.empty()) return fallback;
    for (char c : name) {
        if (!hostCharacter(c)) return fallback;
    }
    if (colon != std::string::npos) {
        std::string port = host.substr(colon + 1);
        if (port.empty() || port.size() > 5) return fallback;
        for (char c : port) {
            if (c < '0' || c > '9') return fallback;
        }
    }
    // The scheme is the server's own: a TLS port speaks only https.
    std::size_t scheme = fallback.find("://");
    return (scheme == std::string::npos ? std::string("http://") : fallback.substr(0, scheme + 3)) + host;
}

}  // namespace content
