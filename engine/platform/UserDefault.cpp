// UserDefault.cpp: the stored settings as one flat JSON object of strings, replaced atomically.
#include "engine/platform/UserDefault.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonText.h"

namespace eng {
namespace {

// Holds settings as text in a map that is filled from the file on first use. Getters and setters
// go through ensureLoaded(), typed values are converted to and from strings at the edge, and
// flush() writes the whole map back. Nothing here locks, so callers must keep access to one thread
// at a time.
const char kFileName[] = "UserDefault.json";
const char kTrue[] = "true";
const char kFalse[] = "false";

}  // namespace

UserDefault& UserDefault::instance() {
    static UserDefault settings;
    return settings;
}

std::string UserDefault::filePath() const { return FileUtils::instance().getWritablePath() + kFileName; }

void UserDefault::ensureLoaded() {
    if (loaded_) return;
    // Set before reading, so a missing file is tried once and not again on every access.
    loaded_ = true;
    std::string text;
    // An unreadable or damaged file must not stop the game: it reads as no settings at all.
    if (!FileUtils::instance().getContents(filePath(), text) || !loadFromText(text)) values_.clear();
}

bool UserDefault::loadFromText(const std::string& text) {
    // Marks the store as loaded so that a later access does not replace these values with the
    // file's.
    loaded_ = true;
    if (json::parseObject(text, values_)) return true;
    values_.clear();
    return false;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& fallback) {
    ensureLoaded();
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

int UserDefault::getIntegerForKey(const std::string& key, int fallback) {
    ensureLoaded();
    auto it = values_.find(key);
    // strtoll reads an empty string as 0 with nothing left over, so it has to be caught here to
    // give the fallback.
    if (it == values_.end() || it->second.empty()) return fallback;
    const char* text = it->second.c_str();
    char* end = nullptr;
    errno = 0;
    long long value = std::strtoll(text, &end, 10);
    // The whole text must be a number that fits an int: 12abc, 1.5 and 2147483648 all give the
    // fallback.
    if (errno != 0 || *end != '\0' || value < INT_MIN || value > INT_MAX) return fallback;
    return static_cast<int>(value);
}

bool UserDefault::getBoolForKey(const std::string& key, bool fallback) {
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (it->second == kTrue) return true;
    if (it->second == kFalse) return false;
    return fallback;
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    // Loading must come before the change; a later load would replace the map and lose the new
    // value.
    ensureLoaded();
    values_[key] = value;
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    setStringForKey(key, std::to_string(value));
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    setStringForKey(key, value ? kTrue : kFalse);
}

bool UserDefault::flush() {
    // Without this, a flush before any access would overwrite the stored file with an empty
    // object.
    ensureLoaded();
    return FileUtils::writeFileAtomically(filePath(), serialized());
}

std::string UserDefault::serialized() const {
    std::string text = "{";
    const char* separator = "\n";
    // The map iterates in key order, so equal settings give identical text. The separator starts
    // as a bare newline and gains its comma after the first pair, which avoids a trailing comma
    // that parseObject() would refuse.
    for (const auto& [key, value] : values_) {
        text += separator;
        text +=
            "  " + json::quote(key, json::BadBytes::Keep) + ": " + json::quote(value, json::BadBytes::Keep);
        separator = ",\n";
    }
    text += "\n}\n";
    return text;
}

// Values set since the last flush are lost.
void UserDefault::reload() {
    loaded_ = false;
    values_.clear();
}

}  // namespace eng
