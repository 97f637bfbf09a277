// AssetSource.cpp
#include "engine/core/AssetSource.h"

#include <fstream>
#include <sstream>

namespace eng {
namespace {
// Supplies the default way to find and read assets, straight from the file system, and the calls
// that go through whichever functions are installed.
bool readPlainFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return true;
}
std::string plainPath(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return in ? name : std::string();
}
}  // namespace

AssetSource& AssetSource::current() {
    // One shared object, returned by reference, so replacing its functions affects later lookups
    // everywhere.
    static AssetSource source{plainPath, readPlainFile};
    return source;
}

std::string AssetSource::fullPath(const std::string& name) const { return resolve ? resolve(name) : name; }

bool AssetSource::readAsset(const std::string& name, std::string& out) const {
    std::string path = fullPath(name);
    // An empty path means the asset was not found, and out is left untouched.
    return !path.empty() && read && read(path, out);
}

}  // namespace eng
