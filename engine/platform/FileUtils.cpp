// FileUtils.cpp: asset lookup through the search paths, the writable directory and atomic writes.
#include "engine/platform/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// On 32-bit processors readdir and stat fail with EOVERFLOW past 32-bit offsets and inode numbers.
static_assert(sizeof(off_t) == 8 && sizeof(ino_t) == 8, "build with _FILE_OFFSET_BITS=64");

namespace eng {
namespace {

const char kAppDirectory[] = "drelvan/";

// An empty string stays empty; adding a slash would turn "no directory" into the root.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// Relative paths are pinned to the working directory at the time they are set: files under the
// writable directory are later opened by absolute name, never through the search paths.
std::string anchored(const std::string& dir) {
    // The empty string passes through because setWritablePath uses it to ask for the default.
    if (dir.empty() || dir.front() == '/') return dir;
    std::string cwd(PATH_MAX, '\0');
    if (!::getcwd(cwd.data(), cwd.size())) return dir;
    // Cuts the buffer at the terminator; otherwise the padding zeros would sit between the
    // directory and what is appended.
    cwd.resize(std::strlen(cwd.c_str()));
    return withSlash(cwd) + dir;
}

// stat follows symbolic links, so a link to a regular file counts while directories and devices do
// not.
bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Asset names may come from downloaded documents; a ".." component could reach outside the assets.
bool climbsUp(const std::string& name) {
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

// mkdir -p with the 0700 mode the XDG base directories ask for.
bool makeDirectories(const std::string& dir) {
    // Creates the prefix before each slash, so the last component is made only if `dir` ends in
    // '/'. For "/home/u/save/" it tries "/home", "/home/u" and "/home/u/save"; starting at 1 skips
    // the root.
    for (std::size_t slash = dir.find('/', 1); slash != std::string::npos; slash = dir.find('/', slash + 1)) {
        std::string prefix = dir.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat info {};
    // EEXIST is also reported for a plain file, so the result is confirmed to be a directory.
    return ::stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string homeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return ".";
}

// `out` is replaced only after a complete read; on failure the caller's string keeps its old
// contents.
bool readWhole(const std::string& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    std::string data;
    // The size is just a reservation hint. The loop reads until end of file, so a file that
    // changes length meanwhile is still read to its end.
    if (ok) data.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[64 * 1024];
    while (ok) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (ok) out.swap(data);
    return ok;
}

// write may accept fewer bytes than asked, so each round continues from `done`; an interrupted
// call is repeated.
bool writeAll(int fd, const std::string& contents) {
    std::size_t done = 0;
    while (done < contents.size()) {
        ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the rename itself durable; a failure here does not undo the replacement.
void syncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    // The lookup joins directory and name by plain concatenation and relies on this slash. An
    // empty entry stays empty and means the working directory.
    for (std::string& path : paths) path = withSlash(std::move(path));
    searchPaths_ = std::move(paths);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    if (name.front() == '/') return isRegularFile(name) ? name : "";
    if (climbsUp(name)) return "";
    for (const std::string& dir : searchPaths_) {
        std::string path = dir + name;
        if (isRegularFile(path)) return path;
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

// A missing file and an empty one both give ""; call getContents to tell them apart.
std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string contents;
    getContents(name, contents);
    return contents;
}

bool FileUtils::getContents(const std::string& name, std::string& out) const {
    std::string path = fullPathForFilename(name);
    return !path.empty() && readWhole(path, out);
}

std::string FileUtils::getWritablePath() const {
    // The default is worked out on first use and kept, so later changes to the environment have no
    // effect until setWritablePath("") clears it.
    if (writablePath_.empty()) writablePath_ = defaultWritablePath();
    // Repeated on each call, so a directory deleted in the meantime comes back. The path is
    // returned even if creation fails, and later writes then report the failure.
    makeDirectories(writablePath_);
    return writablePath_;
}

void FileUtils::setWritablePath(const std::string& dir) { writablePath_ = withSlash(anchored(dir)); }

int FileUtils::removeStaleTemporaries() const {
    std::string dir = getWritablePath();
    DIR* handle = ::opendir(dir.c_str());
    if (!handle) return 0;
    int removed = 0;
    static const char kMarker[] = ".tmp-";
    // Five marker characters plus the six that mkostemp fills in make 11. "save.json.tmp-a1B2c3"
    // has 20 characters, so the marker is looked for at position 9.
    const std::size_t suffix = sizeof(kMarker) - 1 + 6;
    while (const dirent* entry = ::readdir(handle)) {
        std::string name = entry->d_name;
        // The length test skips names with nothing before the marker and keeps the subtraction
        // from wrapping.
        if (name.size() <= suffix || name.compare(name.size() - suffix, sizeof(kMarker) - 1, kMarker) != 0)
            continue;
        if (::unlink((dir + name).c_str()) == 0) ++removed;
    }
    ::closedir(handle);
    return removed;
}

std::string FileUtils::defaultWritablePath() {
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base = xdg && xdg[0] == '/' ? std::string(xdg) : homeDirectory() + "/.local/share";
    return withSlash(base) + kAppDirectory;
}

bool FileUtils::writeFileAtomically(const std::string& path, const std::string& contents) {
    std::size_t slash = path.rfind('/');
    // The directory is needed for the final sync: "save.json" gives ".", "/save.json" gives "/",
    // and "/a/save.json" gives "/a".
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    // Kept beside the target because rename cannot move a file across file systems.
    std::string temp = path + ".tmp-XXXXXX";
    // mkostemp writes the chosen name back into `temp` and creates the file with mode 0600, which
    // the target has after the rename.
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // The data must reach the disk before the rename; otherwise a crash could leave the target
    // name on incomplete contents.
    bool ok = writeAll(fd, contents) && ::fsync(fd) == 0;
    // close stands first so that the descriptor is released even after a failed write, and its own
    // error counts too.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    syncDirectory(dir);
    return true;
}

}  // namespace eng
