// Trace.h: the black-box trace, one JSON object a line, flushed after every line, in the order
// things happened. Off unless a file is opened.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

// A field value already rendered as JSON (use Trace::str / Trace::num).
struct TraceField {
    std::string key;
    std::string json;
};

class Trace {
public:
    static Trace& instance();
    // Starts the file afresh. Each line goes out in one appending write, so a line is never split
    // and a reader sees it whole as soon as it is there.
    bool open(const std::string& path);
    void close();
    bool enabled() const;
    // Writes {"frame":N,"ev":EV, fields...}; N is the director's frame counter (0 until it is set).
    void event(const std::string& ev, const std::vector<TraceField>& fields);
    // JSON string with escapes; bytes that are not UTF-8 become U+FFFD so every line stays JSON.
    static std::string str(const std::string& text);
    static std::string num(int64_t value);
    static std::string boolean(bool value) { return value ? "true" : "false"; }

    void setFrameSource(int64_t (*frameNumber)());

private:
    mutable std::mutex mutex_;
    int fd_ = -1;
    int64_t (*frameNumber_)() = nullptr;
};

}  // namespace eng
