// JsonText.h: JSON string quoting, and the flat key/value documents the platform layer stores.
#pragma once

#include <map>
#include <string>

namespace eng::json {

// What quote() does with bytes that are not well-formed UTF-8.
enum class BadBytes {
    Replace,  // U+FFFD: the output is plain valid JSON (traces, logs)
    Keep,     // "\uDC80".."\uDCFF", which parseObject() turns back into the same byte (stored text)
};

// The text as a JSON string literal, quotes included. Control characters, quotes and backslashes
// are escaped; well-formed UTF-8 passes through unchanged.
std::string quote(const std::string& text, BadBytes bad = BadBytes::Replace);

// Parses one flat JSON object whose values are strings, numbers or true/false (numbers and literals
// are kept as their text). Anything else, including trailing garbage, fails and leaves `out` empty.
bool parseObject(const std::string& text, std::map<std::string, std::string>& out);

}  // namespace eng::json
