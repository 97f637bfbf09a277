// NationFlag.cpp: flag file names from host-reported nation codes.
#include "versus/NationFlag.h"

#include <cstring>

#include "engine/platform/FileUtils.h"
#include "versus/VersusLayout.h"

namespace versus {

namespace {

constexpr std::size_t kLongestCode = 2;

}  // namespace

std::string flagFileFor(const char* code) {
    // The code comes from the host and ends up in a path: letters only.
    if (!code) return kNoFlag;
    std::size_t length = strnlen(code, kLongestCode + 1);
    if (length == 0 || length > kLongestCode) return kNoFlag;
    std::string lower;
    for (std::size_t i = 0; i < length; ++i) {
        char c = code[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c < 'a' || c > 'z') return kNoFlag;
        lower += c;
    }
    return kFlagFolder + lower + kFlagExtension;
}

eng::Sprite* createFlag(const char* code) {
    std::string file = flagFileFor(code);
    if (!eng::FileUtils::instance().isFileExist(file)) file = kNoFlag;
    return eng::Sprite::create(file);
}

}  // namespace versus
