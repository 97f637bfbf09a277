/*
 * Builds a UTC-stamped line in memory and hands it to standard error in one write when the kernel
 * takes it whole. An atomic switch, on at start, is checked before any formatting.
 */
#include "core/Log.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <string>

namespace drelvan::core {

namespace {
std::atomic<bool> g_enabled{true};
}  // namespace

// Relaxed order is enough because the flag guards no other data.
void setLogEnabled(bool enabled) { g_enabled.store(enabled, std::memory_order_relaxed); }

void logLine(std::string_view text) {
    if (!g_enabled.load(std::memory_order_relaxed)) {
        return;
    }
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    const std::size_t stampLength = std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
    std::string line(stamp, stampLength);
    line += '.';
    // Millis are padded to three digits by hand: 47 gives '0', '4', '7'.
    line += static_cast<char>('0' + millis / 100);
    line += static_cast<char>('0' + millis / 10 % 10);
    line += static_cast<char>('0' + millis % 10);
    line += "Z ";
    line += text;
    line += '\n';
    std::size_t written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(STDERR_FILENO, line.data() + written, line.size() - written);
        // A failed write drops the rest of the line, so logging does not stop the caller.
        if (n <= 0) {
            return;
        }
        written += static_cast<std::size_t>(n);
    }
}

}  // namespace drelvan::core
