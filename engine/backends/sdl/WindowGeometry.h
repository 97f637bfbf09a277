// WindowGeometry.h: the window's last size and position, kept in the writable directory as one
// line "x y width height" so the next start opens where the player left it.
#pragma once

#include <string>

namespace eng {

struct WindowGeometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// False for anything but four whole numbers with a size of 120..16384 and a position within
// +-65536 (a damaged file opens the default window).
bool parseWindowGeometry(const std::string& text, WindowGeometry& out);
std::string formatWindowGeometry(const WindowGeometry& geometry);

// The file in the writable directory.
std::string windowGeometryPath();

}  // namespace eng
