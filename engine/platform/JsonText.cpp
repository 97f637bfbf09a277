// JsonText.cpp: quoting and a small strict reader for flat JSON objects.
#include "engine/platform/JsonText.h"

#include <cstdio>

#include "engine/platform/Utf8.h"

namespace eng::json {
namespace {

// Bytes smuggled through JSON as lone low surrogates, the way raw file names are kept in UTF-16.
constexpr char32_t kRawByteBase = 0xDC00;

// Two-character escapes: the letter after the backslash and the character it stands for.
struct ShortEscape {
    char letter, value;
};
constexpr ShortEscape kShortEscapes[] = {{'"', '"'},  {'\\', '\\'}, {'/', '/'},  {'b', '\b'},
                                         {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'}};

// Works in both directions: escape() matches by letter while reading, quote() by value while
// writing. The pointer leads into the static table, so it stays valid; null means there is no
// short form.
template <typename Match>
const ShortEscape* findEscape(Match match) {
    for (const ShortEscape& escape : kShortEscapes) {
        if (match(escape)) return &escape;
    }
    return nullptr;
}

void appendUnicodeEscape(std::string& out, unsigned unit) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\u%04x", unit);
    out += buffer;
}

// Recursive descent over a single position. Methods start at pos_ and leave it behind what they
// accepted; after a false the position and the output may be half-way, which is fine because a
// failure anywhere fails the whole document. Only escape() rewinds. pos_ never passes
// text_.size(), and the subtraction in hex4() relies on that.
class Reader {
public:
    explicit Reader(const std::string& text) : text_(text) {}

    bool object(std::map<std::string, std::string>& out) {
        skipSpace();
        if (!take('{')) return false;
        skipSpace();
        if (take('}')) return end();
        for (;;) {
            // Fresh strings for each pair, because string() appends to its argument instead of
            // replacing it.
            std::string key, value;
            skipSpace();
            if (!string(key)) return false;
            skipSpace();
            if (!take(':')) return false;
            skipSpace();
            if (!scalar(value)) return false;
            // A repeated key overwrites the earlier value: {"a":1,"a":2} yields "2" for a.
            out[key] = value;
            skipSpace();
            if (take('}')) return end();
            // After a comma the loop insists on another key, so {"a":1,} fails at the closing
            // brace.
            if (!take(',')) return false;
        }
    }

private:
    // Accepts only white space after the closing brace, which is how trailing garbage gets
    // refused.
    bool end() {
        skipSpace();
        return pos_ == text_.size();
    }
    void skipSpace() {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
    }
    bool take(char c) {
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool scalar(std::string& out) {
        if (pos_ >= text_.size()) return false;
        if (text_[pos_] == '"') return string(out);
        for (const char* literal : {"true", "false"}) {
            // Only the prefix is compared here. With truex the literal matches, and object() then
            // fails on the x, where it needs a comma or a brace.
            if (text_.compare(pos_, std::char_traits<char>::length(literal), literal) == 0) {
                out = literal;
                pos_ += out.size();
                return true;
            }
        }
        return number(out);
    }
    bool digits() {
        std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
        return pos_ > start;
    }
    // Checks the form and keeps the source text without converting it, so -1.5e+3 is stored
    // exactly like that and range or precision is the caller's concern. A point or an exponent
    // must be followed by at least one digit: 1. and 1e both fail.
    bool number(std::string& out) {
        std::size_t start = pos_;
        take('-');
        if (!digits()) return false;
        if (take('.') && !digits()) return false;
        if (take('e') || take('E')) {
            if (!take('+')) take('-');
            if (!digits()) return false;
        }
        out = text_.substr(start, pos_ - start);
        return true;
    }
    bool hex4(unsigned& unit) {
        if (text_.size() - pos_ < 4) return false;
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            char c = text_[pos_++];
            // Each digit moves the earlier ones up four bits: 00e9 goes 0, 0, 0xE, 0xE9.
            unit <<= 4;
            if (c >= '0' && c <= '9') {
                unit |= static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                unit |= static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                unit |= static_cast<unsigned>(c - 'A' + 10);
            } else {
                return false;
            }
        }
        return true;
    }
    bool escape(std::string& out) {
        if (pos_ >= text_.size()) return false;
        char c = text_[pos_++];
        if (c != 'u') {
            const ShortEscape* shortEscape = findEscape([c](const ShortEscape& e) { return e.letter == c; });
            if (!shortEscape) return false;
            out += shortEscape->value;
            return true;
        }
        unsigned unit = 0;
        if (!hex4(unit)) return false;
        if (unit >= 0xD800 && unit <= 0xDBFF && text_.compare(pos_, 2, "\\u") == 0) {
            std::size_t mark = pos_;
            pos_ += 2;
            unsigned low = 0;
            if (hex4(low) && low >= 0xDC00 && low <= 0xDFFF) {
                utf8::append(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                return true;
            }
            pos_ = mark;
        }
        if (unit >= kRawByteBase + 0x80 && unit <= kRawByteBase + 0xFF) {
            out += static_cast<char>(unit - kRawByteBase);
        } else {
            utf8::append(out, unit);
        }
        return true;
    }
    bool string(std::string& out) {
        if (!take('"')) return false;
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == '"') {
                ++pos_;
                return true;
            }
            // Without the cast, bytes from 0x80 up would be negative where char is signed and
            // would be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c == '\\') {
                ++pos_;
                if (!escape(out)) return false;
            } else {
                out += c;
                ++pos_;
            }
        }
        return false;
    }

    // Held by reference, so the text must outlive the reader.
    const std::string& text_;
    std::size_t pos_ = 0;
};

}  // namespace

std::string quote(const std::string& text, BadBytes bad) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t start = pos;
        char32_t cp = 0;
        if (!utf8::next(text, pos, cp)) {
            if (bad == BadBytes::Keep) {
                // ASCII bytes always decode, so a byte that fails is 0x80 or higher and the unit
                // lands in 0xDC80..0xDCFF, the range escape() maps back.
                appendUnicodeEscape(out, kRawByteBase + static_cast<unsigned char>(text[start]));
            } else {
                utf8::append(out, utf8::kReplacement);
            }
            // next() has already moved one byte on, so the loop still advances.
            continue;
        }
        // A slash may stay as it is; every other short escape is required.
        const ShortEscape* escape = cp == '/' ? nullptr : findEscape([cp](const ShortEscape& e) {
            return static_cast<char32_t>(e.value) == cp;
        });
        if (escape) {
            out += '\\';
            out += escape->letter;
        } else if (cp < 0x20) {
            appendUnicodeEscape(out, static_cast<unsigned>(cp));
        } else {
            // Copies the source bytes of the code point instead of encoding it again.
            out.append(text, start, pos - start);
        }
    }
    out += '"';
    return out;
}

bool parseObject(const std::string& text, std::map<std::string, std::string>& out) {
    out.clear();
    std::map<std::string, std::string> values;
    // Read through a UTF-8 byte-order mark, as some editors write one.
    static const std::string kByteOrderMark = "\xEF\xBB\xBF";
    const bool marked = text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0;
    // The string passed in is a temporary that lives until the end of this full expression, long
    // enough for the reader's reference to it. Pairs read before a failure stay in the local map
    // and are dropped.
    if (!Reader(marked ? text.substr(kByteOrderMark.size()) : text).object(values)) return false;
    out.swap(values);
    return true;
}

}  // namespace eng::json
