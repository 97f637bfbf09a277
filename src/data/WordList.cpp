// WordList.cpp: count, word lookup and the usable-word rule of the word lists.
#include "data/WordList.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace wordlist {

Split splitCount(const std::string& text) {
    Split split;
    std::size_t comma = text.find(',');
    std::string number = text.substr(0, comma);
    // strtoll saturates on overflow, so a huge count stays a huge count.
    long long value = std::strtoll(number.c_str(), nullptr, 10);
    split.count = static_cast<int>(
        std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    if (comma != std::string::npos) split.words = text.substr(comma);
    return split;
}

bool wordAt(const std::string& text, long long index, std::string& word) {
    if (index < 0) return false;
    std::size_t pos = 0;
    for (long long k = 0; k <= index; ++k) {
        pos = text.find(',', pos);
        if (pos == std::string::npos) return false;
        ++pos;
    }
    std::size_t end = text.find(',', pos);
    if (end == std::string::npos) return false;
    word = text.substr(pos, end - pos);
    return true;
}

bool usableWord(const std::string& word) {
    if (word.empty() || word.size() > kMaxWordLength) return false;
    return std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

}  // namespace wordlist
