// Log.h: the platform log, lines under a tag (stderr on the desktop).
#pragma once

namespace eng {

// printf-style; one line per call. Debug lines ("D/tag: ...") can be switched off; warnings
// ("W/tag: ...", something the player loses or does not get) always show.
void logDebug(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logWarning(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
void setLogEnabled(bool enabled);

}  // namespace eng
