// WindowGeometry.cpp
#include "engine/backends/sdl/WindowGeometry.h"

#include <sstream>

#include "engine/platform/FileUtils.h"

namespace eng {
namespace {

// Turns a window's place and size into one line of text and back. Parsing checks the form and then
// the ranges, and writes the result only when both hold, so a refused text leaves the caller's
// value as it was.
constexpr long kMinSize = 120, kMaxSize = 16384, kMaxOffset = 65536;

}  // namespace

bool parseWindowGeometry(const std::string& text, WindowGeometry& out) {
    std::istringstream in(text);
    long x = 0, y = 0, w = 0, h = 0;
    if (!(in >> x >> y >> w >> h)) return false;
    std::string rest;
    // A fifth word is refused, while a trailing newline passes because reading skips white space.
    if (in >> rest) return false;
    if (w < kMinSize || w > kMaxSize || h < kMinSize || h > kMaxSize) return false;
    if (x < -kMaxOffset || x > kMaxOffset || y < -kMaxOffset || y > kMaxOffset) return false;
    out = WindowGeometry{static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
    return true;
}

std::string formatWindowGeometry(const WindowGeometry& g) {
    return std::to_string(g.x) + " " + std::to_string(g.y) + " " + std::to_string(g.width) + " " +
           std::to_string(g.height) + "\n";
}

std::string windowGeometryPath() { return FileUtils::instance().getWritablePath() + "window-geometry"; }

}  // namespace eng
