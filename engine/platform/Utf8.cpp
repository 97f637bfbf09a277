// Utf8.cpp: a strict UTF-8 decoder and the UTF-16 conversions.
#include "engine/platform/Utf8.h"

namespace eng::utf8 {
namespace {

// Converts between UTF-8 bytes, code points and UTF-16 units. next() and append() handle one code
// point each, and the two UTF-16 functions loop over them, so the rules for well-formed text sit
// in one place. Decoding reports bad bytes to the caller, while encoding replaces values that are
// not valid code points.
bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// pos must be below text.size(), since the lead byte is read unchecked. On failure codePoint is
// left untouched.
bool next(const std::string& text, std::size_t& pos, char32_t& codePoint) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        codePoint = lead;
        ++pos;
        return true;
    }
    // Sequence length, payload bits of the lead byte and the smallest value it may encode.
    struct Form {
        unsigned char mask, pattern, payload;
        std::size_t length;
        char32_t minimum;
    };
    static constexpr Form kForms[] = {
        {0xE0, 0xC0, 0x1F, 2, 0x80}, {0xF0, 0xE0, 0x0F, 3, 0x800}, {0xF8, 0xF0, 0x07, 4, 0x10000}};
    std::size_t length = 0;
    char32_t value = 0, minimum = 0;
    for (const Form& form : kForms) {
        if ((lead & form.mask) == form.pattern) {
            length = form.length;
            value = lead & form.payload;
            minimum = form.minimum;
            break;
        }
    }
    // A stray continuation byte or a lead from 0xF8 up matches no form and leaves length at 0.
    if (length == 0 || text.size() - pos < length) {
        ++pos;
        return false;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        if (!isContinuation(byte)) {
            ++pos;
            return false;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (byte & 0x3F);
    }
    // The minimum catches overlong forms: C0 80 decodes to 0, below the 0x80 a two-byte sequence
    // must reach.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++pos;
        return false;
    }
    codePoint = value;
    pos += length;
    return true;
}

void append(std::string& out, char32_t codePoint) {
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) codePoint = kReplacement;
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

std::u16string toUtf16(const std::string& text) {
    std::u16string out;
    // UTF-16 never needs more units than UTF-8 has bytes, so this is enough room.
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t cp = 0;
        // Bad input costs one replacement per byte, because next() moves a single byte on: a
        // cut-short E2 82 becomes two.
        if (!next(text, pos, cp)) cp = kReplacement;
        if (cp >= 0x10000) {
            // The remaining 20 bits are split in halves: U+1F600 leaves 0xF600, giving 0xD83D and
            // 0xDE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string fromUtf16(const char16_t* units, std::size_t count) {
    std::string out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        char32_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            // The low half has been used up here; the loop's own step covers the high half.
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            unit = kReplacement;
        }
        append(out, unit);
    }
    return out;
}

}  // namespace eng::utf8
