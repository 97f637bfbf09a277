// FrameName.h: sprite-frame names built from a pattern with one number or one letter.
#pragma once

#include <cstdio>
#include <string>

namespace ui {

// "Num%d.webp" with 7 gives "Num7.webp".
inline std::string frameName(const char* pattern, int value) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, value);
    return name;
}

// "Word%c.webp" with 'p' gives "WordP.webp": the sheets name letters in upper case.
inline std::string letterFrameName(const char* pattern, char lowerLetter) {
    return frameName(pattern, lowerLetter - ('a' - 'A'));
}

}  // namespace ui
