// PolicyAddress.cpp
#include "consent/PolicyAddress.h"

#include <cctype>
#include <cstdio>

#include "consent/AgreeTables.h"

namespace agree {
namespace {

// Turns a base address from the host into one that paths and query values can be joined to.
// policyPageAddress runs the base through checkedBase, then appends the path as it stands and
// percent-encodes the game and system names. An empty string means failure throughout, and callers
// test for it before using the result.
bool startsWithNoCase(const std::string& text, const char* prefix) {
    std::size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= text.size()) return false;
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

bool unreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

}  // namespace

std::string checkedBase(const std::string& base) {
    std::size_t schemeEnd = 0;
    if (startsWithNoCase(base, "https://"))
        schemeEnd = 8;
    else if (startsWithNoCase(base, "http://"))
        schemeEnd = 7;
    else
        return "";
    for (char c : base) {
        // Unsigned, so that bytes from 0x80 up compare as large values and are refused, along with
        // spaces and control characters.
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f || c == '?' || c == '#') return "";
    }
    // schemeEnd stops the trimming from eating the scheme's own slashes. If nothing follows the
    // scheme, or another slash does, there is no host and the base is refused.
    std::string trimmed = base;
    while (trimmed.size() > schemeEnd && trimmed.back() == '/') trimmed.pop_back();
    if (trimmed.size() == schemeEnd || trimmed[schemeEnd] == '/') return "";
    return trimmed;
}

std::string encodeQueryValue(const std::string& value) {
    std::string out;
    for (char c : value) {
        auto u = static_cast<unsigned char>(c);
        if (unreserved(u)) {
            out += c;
        } else {
            char escaped[4];
            // A space becomes "%20"; the four chars hold the percent sign, two hex digits and the
            // terminator.
            std::snprintf(escaped, sizeof escaped, "%%%02X", u);
            out += escaped;
        }
    }
    return out;
}

std::string policyPageAddress(const std::string& base, const char* path, const std::string& game,
                              const std::string& os) {
    std::string checked = checkedBase(base);
    if (checked.empty()) return "";
    return checked + path + "?game=" + encodeQueryValue(game) + "&lang=" + kPageLanguage +
           "&os=" + encodeQueryValue(os);
}

}  // namespace agree
