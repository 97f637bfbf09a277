// Utf8.h: UTF-8 decoding and the UTF-16 conversions the JNI bridge needs.
#pragma once

#include <cstddef>
#include <string>

namespace eng::utf8 {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point at `pos` and moves past it. A byte that does not start a well-formed
// sequence (overlong, surrogate, beyond U+10FFFF, cut short) yields false and moves one byte on.
bool next(const std::string& text, std::size_t& pos, char32_t& codePoint);
void append(std::string& out, char32_t codePoint);

// Malformed input becomes U+FFFD in both directions, so no text is ever refused.
std::u16string toUtf16(const std::string& text);
std::string fromUtf16(const char16_t* units, std::size_t count);

}  // namespace eng::utf8
