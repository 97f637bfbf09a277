// Log.cpp: debug lines on stderr, "D/<tag>: <message>", one write per line.
#include "engine/platform/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace eng {
namespace {
std::atomic<bool> g_enabled{true};
}  // namespace

void logDebug(const char* tag, const char* format, ...) {
    if (!g_enabled) return;
    std::string line = std::string("D/") + (tag ? tag : "") + ": ";
    std::size_t prefix = line.size();
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length > 0) {
        line.resize(prefix + static_cast<std::size_t>(length) + 1);
        std::vsnprintf(&line[prefix], static_cast<std::size_t>(length) + 1, format, again);
        line.resize(prefix + static_cast<std::size_t>(length));
    }
    va_end(again);
    line += '\n';
    // One call keeps lines from different threads whole.
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void setLogEnabled(bool enabled) { g_enabled = enabled; }

}  // namespace eng
