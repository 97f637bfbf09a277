// FileUtils.h: where assets are found and where the game may write.
#pragma once

#include <string>
#include <vector>

namespace eng {

class FileUtils {
public:
    static FileUtils& instance();

    // Relative asset names are looked up in each search path in order; the first hit wins.
    void setSearchPaths(std::vector<std::string> paths);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }
    // Full path of an asset, or "" when no search path holds it. Absolute names are kept as given
    // when the file exists. A relative name with a ".." component is refused (""): asset names can
    // come from downloaded documents and must not reach outside the search paths.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // Whole file as bytes (assets by search path, absolute paths as given); "" when unreadable.
    std::string getStringFromFile(const std::string& name) const;
    bool getContents(const std::string& name, std::string& out) const;

    // The writable directory, always ending in '/'; created when missing. A relative directory is
    // taken against the working directory at the time it is set; "" returns to the default.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& dir);

    // Writes a whole file atomically: a temporary file in the same directory, flushed and synced,
    // then renamed over the target. On failure the old file is untouched and false is returned.
    static bool writeFileAtomically(const std::string& path, const std::string& contents);

    // Deletes temporaries a killed writer left in the writable directory ("<name>.tmp-XXXXXX");
    // only one game runs on a directory, so none of them is still being written. Returns how many.
    int removeStaleTemporaries() const;

    // $XDG_DATA_HOME/drelvan/ or ~/.local/share/drelvan/.
    static std::string defaultWritablePath();

private:
    std::vector<std::string> searchPaths_;
    mutable std::string writablePath_;
};

}  // namespace eng
