// Backends.h: set-up shared by the window and headless back ends.
#pragma once

namespace eng {

// Core asset look-ups go through FileUtils (search paths, the assets directory option).
void installPlatformAssetSource();

}  // namespace eng
