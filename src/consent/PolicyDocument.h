// PolicyDocument.h: reading what the terms agreement takes from outside: the policy-version
// document of the content-delivery server and the agreement time kept in the stored settings.
#pragma once

#include <cstdint>
#include <string>

namespace agree {

// The latest time an agreement can carry (the end of the year 9999); a stored time beyond it, or
// before the epoch, can only be damage, and the day count taken from it would overflow.
constexpr int64_t kMaxSavedSeconds = 253402300799LL;

// The stored time as seconds; 0 (no valid agreement) for an empty text, anything that is not a
// whole decimal number, and a time out of 1..kMaxSavedSeconds, which is named on the log.
int64_t readSavedTime(const std::string& text);

// The document's version and check interval. False when it is no object or has no positive whole
// version (version 0 means "no agreement", so such an answer cannot be agreed to); an interval that
// is not a positive whole number reads as the fallback of seven days.
bool readPolicyDocument(const std::string& body, int32_t& version, int32_t& days);

}  // namespace agree
