// Backends.cpp: what every back end shares: installing the platform's file utilities as the core's
// asset source.
#include "engine/backends/Backends.h"

#include "engine/core/AssetSource.h"
#include "engine/platform/FileUtils.h"

namespace eng {

void installPlatformAssetSource() {
    AssetSource& source = AssetSource::current();
    source.resolve = [](const std::string& name) { return FileUtils::instance().fullPathForFilename(name); };
    source.read = [](const std::string& path, std::string& out) {
        return FileUtils::instance().getContents(path, out);
    };
}

}  // namespace eng
