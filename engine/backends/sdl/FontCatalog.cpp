// FontCatalog.cpp
#include "engine/backends/sdl/FontCatalog.h"

#include <sys/stat.h>

namespace eng {
namespace {

// Builds a list of candidate font files in order of preference and keeps those that stat can find.
// Filtering preserves the order, and the result is empty when none of the files is installed.
constexpr const char* kMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";
// Each script's face, tried in this order after the family's own.
constexpr const char* kScriptFaces[] = {
    "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansThai-Bold.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Bold.ttf",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};

bool exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

}  // namespace

std::vector<std::string> FontCatalog::filesFor(const std::string& family) {
    std::vector<std::string> files;
    // The match is case-sensitive. The script faces still follow the monospace one, so characters
    // it lacks can fall back to them.
    if (family.find("Mono") != std::string::npos) files.push_back(kMono);
    for (const char* face : kScriptFaces) files.push_back(face);
    std::vector<std::string> found;
    for (const std::string& file : files)
        if (exists(file)) found.push_back(file);
    return found;
}

}  // namespace eng
