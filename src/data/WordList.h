// WordList.h: reading the word-list format: a decimal count, a comma, then words each followed by
// a comma. Nothing else separates words; any other character belongs to a word.
#pragma once

#include <string>

namespace wordlist {

// Longest word a draw uses.
constexpr std::size_t kMaxWordLength = 10;

struct Split {
    int count = 0;      // the text before the first comma as a decimal number, clamped to int
    std::string words;  // the rest, starting at that comma; empty without a comma
};
Split splitCount(const std::string& text);

// The word between the (index + 1)-th and the (index + 2)-th comma of text; false (word untouched)
// when the text ends before the closing comma or the index is negative.
bool wordAt(const std::string& text, long long index, std::string& word);

// A word the player can solve: 1..kMaxWordLength letters 'a'..'z'.
bool usableWord(const std::string& word);

}  // namespace wordlist
