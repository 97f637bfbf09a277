// Trace.cpp: JSON lines appended with one write(2) each.
#include "engine/platform/Trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "engine/platform/JsonText.h"

namespace eng {

// Keeps one process-wide trace whose descriptor and frame source are guarded by a single mutex.
// Events build a complete JSON line and write it under that lock, so lines from different threads
// do not mix. While the descriptor is -1, events are dropped silently.
Trace& Trace::instance() {
    static Trace trace;
    return trace;
}

bool Trace::open(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // The new file is already open at this point, so a failed open leaves the current trace
    // running.
    std::lock_guard<std::mutex> lock(mutex_);
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    return true;
}

void Trace::close() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool Trace::enabled() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return fd_ >= 0;
}

void Trace::setFrameSource(int64_t (*frameNumber)()) {
    std::lock_guard<std::mutex> lock(mutex_);
    frameNumber_ = frameNumber;
}

void Trace::event(const std::string& ev, const std::vector<TraceField>& fields) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (fd_ < 0) return;
    // The frame source runs with the mutex held, so it must not call back into the trace.
    std::string line = "{\"frame\":" + num(frameNumber_ ? frameNumber_() : 0) + ",\"ev\":" + str(ev);
    for (const TraceField& field : fields) line += "," + str(field.key) + ":" + field.json;
    line += "}\n";
    std::size_t done = 0;
    while (done < line.size()) {
        ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
        // An interrupted write is retried and a partial one continues from done; other errors give
        // up on the rest of the line.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

std::string Trace::str(const std::string& text) { return json::quote(text); }

std::string Trace::num(int64_t value) { return std::to_string(value); }

}  // namespace eng
