// MoreRules.cpp
#include "more/MoreRules.h"

#include <cstdint>
#include <cstdio>

namespace more {

namespace {

// Decides how catalogue text is split and compared, which addresses count as web addresses and
// what a stored image is called. The functions keep no state; the country rules build on parse and
// equalsIgnoreCase, and cacheFileName on isPlainName.
constexpr std::size_t kMaxPlainName = 96;
constexpr std::size_t kCountryChars = 2;

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

// Refusing a leading dot rules out "." and "..", and a slash is not a name character, so the
// result cannot step into another directory.
bool isPlainName(const std::string& name) {
    if (name.empty() || name.size() > kMaxPlainName || name[0] == '.') return false;
    for (char c : name)
        if (!isNameChar(c)) return false;
    return true;
}

std::string extensionOf(const std::string& name) {
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return "";
    std::string ext = name.substr(dot);
    // The length includes the dot, so "." alone fails. The "x" is there because isPlainName
    // refuses a leading dot.
    return ext.size() >= 2 && ext.size() <= 8 && isPlainName("x" + ext) ? ext : "";
}

bool sameCountry(const std::string& element, const std::string& country) {
    return equalsIgnoreCase(element.substr(0, kCountryChars), country.substr(0, kCountryChars));
}

}  // namespace

// Appends to out without clearing it. "a||b" gives "a", "" and "b", and an empty text gives one
// empty element.
void parse(std::vector<std::string>& out, const std::string& text, char separator) {
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            out.push_back(text.substr(start));
            return;
        }
        out.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

bool equalsIgnoreCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool startsWithIgnoreCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && equalsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

bool isOpenList(const std::string& list) {
    return list.empty() || equalsIgnoreCase(list, "empty") || equalsIgnoreCase(list, "all");
}

bool listNamesCountry(const std::string& list, const std::string& country) {
    std::vector<std::string> elements;
    parse(elements, list, '|');
    for (const std::string& element : elements)
        if (sameCountry(element, country)) return true;
    return false;
}

bool isWebUrl(const std::string& url) {
    for (const char* scheme : {"http://", "https://"})
        if (startsWithIgnoreCase(url, scheme) && url.size() > std::string(scheme).size()) return true;
    return false;
}

std::string cacheFileName(const std::string& url) {
    std::size_t slash = url.rfind('/');
    std::string name = slash == std::string::npos ? url : url.substr(slash + 1);
    // "icon.png" is kept, "my icon.png" becomes a hashed name ending in ".png", and "icon.png?v=2"
    // a hashed name without extension.
    if (isPlainName(name)) return name;
    std::uint64_t hash = 1469598103934665603ULL;
    for (unsigned char c : url) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    // Sixteen hex digits and the terminating null.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return std::string("more_") + hex + extensionOf(name);
}

}  // namespace more
