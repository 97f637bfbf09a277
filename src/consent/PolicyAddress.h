// PolicyAddress.h: addresses built from the host's base addresses, checked and encoded.
#pragma once

#include <string>

namespace agree {

// The base as an address to append a path to: an http or https address of printable ASCII with
// a host, no query or fragment, trailing slashes dropped; "" when the text is not one.
std::string checkedBase(const std::string& base);
// Percent-encodes everything but the unreserved characters (letters, digits, "-._~").
std::string encodeQueryValue(const std::string& value);
// base + path + "?game=...&lang=ko&os=..."; "" when the base is not usable.
std::string policyPageAddress(const std::string& base, const char* path, const std::string& game,
                              const std::string& os);

}  // namespace agree
