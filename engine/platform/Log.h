// Log.h: the platform log, debug lines under a tag (stderr on the desktop).
#pragma once

namespace eng {

// printf-style; one line per call.
void logDebug(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
void setLogEnabled(bool enabled);

}  // namespace eng
