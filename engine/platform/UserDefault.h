// UserDefault.h: the stored settings, a small key/value store kept in the writable directory.
#pragma once

#include <map>
#include <string>

namespace eng {

class UserDefault {
public:
    static UserDefault& instance();

    std::string getStringForKey(const std::string& key, const std::string& fallback = "");
    int getIntegerForKey(const std::string& key, int fallback = 0);
    bool getBoolForKey(const std::string& key, bool fallback = false);
    void setStringForKey(const std::string& key, const std::string& value);
    void setIntegerForKey(const std::string& key, int value);
    void setBoolForKey(const std::string& key, bool value);
    // Persists every value set so far (atomic replace); values set without a flush are kept in
    // memory only.
    bool flush();

    // Forgets the in-memory values; the next read loads the file again (tests, data-dir changes).
    void reload();
    std::string filePath() const;

    // Takes the values a file of this text holds, as loading it does (no settings for damaged
    // text, then false); the file form of the values held; the values held.
    bool loadFromText(const std::string& text);
    std::string serialized() const;
    const std::map<std::string, std::string>& values() const { return values_; }

private:
    void ensureLoaded();
    bool loaded_ = false;
    std::map<std::string, std::string> values_;
};

}  // namespace eng
