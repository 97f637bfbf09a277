// FontCatalog.cpp
#include "engine/backends/sdl/FontCatalog.h"

#include <sys/stat.h>

#include <cstdint>
#include <initializer_list>

#include "engine/platform/Utf8.h"

namespace eng {
namespace {

enum class Script { Latin, CJK, Thai, Devanagari };

Script scriptOf(const std::string& text) {
    std::size_t pos = 0;
    char32_t c = 0;
    while (pos < text.size()) {
        if (!utf8::next(text, pos, c)) continue;
        if ((c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
            (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF))
            return Script::CJK;
        if (c >= 0x0E00 && c <= 0x0E7F) return Script::Thai;
        if (c >= 0x0900 && c <= 0x097F) return Script::Devanagari;
    }
    return Script::Latin;
}

bool exists(const char* path) {
    struct stat st {};
    return stat(path, &st) == 0;
}

std::string firstExisting(std::initializer_list<const char*> paths) {
    for (const char* p : paths)
        if (exists(p)) return p;
    return "";
}

}  // namespace

std::string FontCatalog::fileFor(const std::string& family, const std::string& text) {
    switch (scriptOf(text)) {
        case Script::CJK:
            return firstExisting({"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                                  "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"});
        case Script::Thai:
            return firstExisting({"/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf"});
        case Script::Devanagari:
            return firstExisting({"/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf"});
        case Script::Latin:
            break;
    }
    bool mono = family.find("Courier") != std::string::npos || family.find("Mono") != std::string::npos;
    if (mono)
        return firstExisting({"/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
                              "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
                              "/usr/share/fonts/truetype/noto/NotoSansMono-Regular.ttf"});
    return firstExisting({"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                          "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"});
}

}  // namespace eng
