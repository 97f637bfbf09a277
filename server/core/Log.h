// Log.h: the server's log, one line an event on standard error. Never give it tokens or seats.
#pragma once

#include <string_view>

namespace drelvan::core {

// Writes one line (a time stamp, then the text) in a single write, so lines of threads never mix.
void logLine(std::string_view text);

// Off, lines are dropped: for programs that feed the server millions of bad inputs on purpose.
void setLogEnabled(bool enabled);

}  // namespace drelvan::core
