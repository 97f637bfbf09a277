// Log.cpp: lines on stderr, "<level>/<tag>: <message>", one write per line.
#include "engine/platform/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace eng {
namespace {
// Formats each message into one string and hands it to stderr in a single call. Both log functions
// share writeLine(); only the debug one looks at this flag, which is atomic so that it can be
// switched while other threads log.
std::atomic<bool> g_enabled{true};

void writeLine(char level, const char* tag, const char* format, va_list args) {
    std::string line = std::string(1, level) + "/" + (tag ? tag : "") + ": ";
    std::size_t prefix = line.size();
    va_list again;
    // The measuring pass below uses up args, so the writing pass needs its own copy.
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    if (length > 0) {
        // One extra byte for the terminator vsnprintf writes, trimmed again afterwards. An empty
        // message or a format error skips this and leaves just the prefix.
        line.resize(prefix + static_cast<std::size_t>(length) + 1);
        std::vsnprintf(&line[prefix], static_cast<std::size_t>(length) + 1, format, again);
        line.resize(prefix + static_cast<std::size_t>(length));
    }
    va_end(again);
    line += '\n';
    // One call keeps lines from different threads whole.
    std::fwrite(line.data(), 1, line.size(), stderr);
}
}  // namespace

void logDebug(const char* tag, const char* format, ...) {
    if (!g_enabled) return;
    va_list args;
    va_start(args, format);
    writeLine('D', tag, format, args);
    va_end(args);
}

void logWarning(const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeLine('W', tag, format, args);
    va_end(args);
}

void setLogEnabled(bool enabled) { g_enabled = enabled; }

}  // namespace eng
