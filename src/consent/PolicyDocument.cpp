// PolicyDocument.cpp
#include "consent/PolicyDocument.h"

#include <cerrno>
#include <cstdlib>

#include "consent/AgreeTables.h"
#include "data/JsonDocument.h"
#include "engine/platform/Log.h"

namespace agree {
namespace {

// Accepts only positive whole numbers from the policy document and the stored time, leaving its
// output untouched on failure. readPolicyDocument relies on that: a bad version rejects the
// document, a bad interval is replaced.
bool positiveInt(const Json::Value& value, int32_t& out) {
    if (!value.isInt() || value.asInt() <= 0) return false;
    out = value.asInt();
    return true;
}

}  // namespace

int64_t readSavedTime(const std::string& text) {
    if (text.empty()) return 0;
    // strtoll reports overflow through errno but does not clear it on success, so an older error
    // would otherwise reject a good value.
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    // Text left after the digits, as in "12x", voids the whole value.
    if (!end || *end != '\0') return 0;
    if (errno != 0 || value < 0 || value > kMaxSavedSeconds) {
        eng::logDebug("agree", "stored agreement time %s is out of range; no valid agreement", text.c_str());
        return 0;
    }
    return static_cast<int64_t>(value);
}

bool readPolicyDocument(const std::string& body, int32_t& version, int32_t& days) {
    Json::Value document;
    if (!jsondoc::parse(body, document) || !document.isObject()) return false;
    if (!positiveInt(jsondoc::member(document, kVersionMember), version)) return false;
    if (!positiveInt(jsondoc::member(document, kCheckDayMember), days)) days = kFallbackCheckDay;
    return true;
}

}  // namespace agree
