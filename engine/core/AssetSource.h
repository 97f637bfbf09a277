// AssetSource.h: how the core finds and reads asset files. The platform layer installs its file
// utilities here at start; until then names are plain paths.
#pragma once

#include <functional>
#include <string>

namespace eng {

struct AssetSource {
    // Full path of an asset name, or "" when it does not exist.
    std::function<std::string(const std::string&)> resolve;
    // Reads a whole file given its full path.
    std::function<bool(const std::string&, std::string&)> read;

    static AssetSource& current();
    std::string fullPath(const std::string& name) const;
    bool readAsset(const std::string& name, std::string& out) const;
};

}  // namespace eng
