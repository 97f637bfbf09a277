// MoreCache.cpp
#include "more/MoreCache.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cctype>
#include <cstdio>

#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonText.h"

namespace {

// Keeps downloaded images within fixed limits by means of a map from file name to size, mirrored
// in an index file. The constructor fills the map from that index; store, prune and forget change
// the map and write the whole index again. The limits are checked against the map, not the
// directory, so each change to the files has to go through these methods.
bool fileSize(const std::string& path, std::uint64_t& size) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    size = static_cast<std::uint64_t>(info.st_size);
    return true;
}

bool endsWith(const std::string& text, const char* suffix) {
    const std::string tail(suffix);
    return text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A plain file name of a catalogue image: the only names the cache ever deletes.
bool isImageName(const std::string& name) {
    // A leading dot rules out hidden files and "..", and the characters allowed below contain no
    // slash, so dir_ + name cannot leave the directory.
    if (name.empty() || name[0] == '.') return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') return false;
    return endsWith(name, ".png") || endsWith(name, ".webp");
}

// A failed query counts as no free space, so store refuses rather than risk the saves' room. The
// cast comes before the multiplication to keep it in 64 bits.
std::uint64_t freeBytes(const std::string& dir) {
    struct statvfs info {};
    if (::statvfs(dir.c_str(), &info) != 0) return 0;
    return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

}  // namespace

MoreCache::MoreCache(std::string dir, std::uint64_t savesRoom) : dir_(std::move(dir)), savesRoom_(savesRoom) {
    load();
}

std::uint64_t MoreCache::byteCount() const {
    std::uint64_t total = 0;
    for (const auto& entry : sizes_) total += entry.second;
    return total;
}

bool MoreCache::store(const std::string& name, const std::string& body, std::string& why) {
    const std::uint64_t size = body.size();
    if (!isImageName(name)) {
        why = "it has no image file name";
        return false;
    }
    auto existing = sizes_.find(name);
    const std::uint64_t replaced = existing == sizes_.end() ? 0 : existing->second;
    if (size > kMaxImageBytes) {
        why =
            "an image of " + std::to_string(size) + " bytes (at most " + std::to_string(kMaxImageBytes) + ")";
        return false;
    }
    // Only a new name needs a free place; replacing an image works even when the cache is full.
    if (existing == sizes_.end() && sizes_.size() >= kMaxFiles) {
        why = "the cache already holds " + std::to_string(kMaxFiles) + " images";
        return false;
    }
    // The replaced size is part of the total, so the subtraction cannot go below zero. With
    // 16000000 bytes held, swapping 1000000 for 1500000 gives 16500000, under the limit of
    // 16777216.
    if (byteCount() - replaced + size > kMaxBytes) {
        why = "the cache would exceed " + std::to_string(kMaxBytes) + " bytes";
        return false;
    }
    if (freeBytes(dir_) < size + savesRoom_) {
        why = "the disk would keep less than " + std::to_string(savesRoom_) + " bytes free for the saves";
        return false;
    }
    // The index goes first, so a crash never leaves a stored image the index does not know.
    sizes_[name] = size;
    if (!save() || !eng::FileUtils::writeFileAtomically(dir_ + name, body)) {
        // Inserting into a std::map leaves its iterators valid, so existing still tells whether
        // the name was new before this call.
        if (existing == sizes_.end()) sizes_.erase(name);
        why = "it could not be written";
        return false;
    }
    return true;
}

void MoreCache::prune(const std::set<std::string>& listed) {
    bool changed = false;
    for (auto it = sizes_.begin(); it != sizes_.end();) {
        if (listed.count(it->first) != 0) {
            ++it;
            continue;
        }
        std::remove((dir_ + it->first).c_str());
        // erase returns the next entry, so this branch must not advance the iterator itself.
        it = sizes_.erase(it);
        changed = true;
    }
    // Listed images already present (stored before the index existed) are adopted.
    for (const std::string& name : listed) {
        std::uint64_t size = 0;
        if (isImageName(name) && sizes_.count(name) == 0 && fileSize(dir_ + name, size)) {
            sizes_[name] = size;
            changed = true;
        }
    }
    if (changed) save();
}

void MoreCache::forget(const std::string& name) {
    if (sizes_.erase(name) != 0) save();
}

// A missing or unreadable index leaves the map empty; prune can then adopt the listed images that
// are still on disk.
void MoreCache::load() {
    std::string text;
    std::map<std::string, std::string> entries;
    if (!eng::FileUtils::instance().getContents(dir_ + kIndexName, text) ||
        !eng::json::parseObject(text, entries))
        return;
    for (const auto& entry : entries) {
        // The file decides the size; a damaged index can name neither a missing file nor another
        // kind of file (a save) for deletion.
        std::uint64_t size = 0;
        if (isImageName(entry.first) && fileSize(dir_ + entry.first, size)) sizes_[entry.first] = size;
    }
}

// Sizes are written as quoted text because load reads the index as a map of strings. An empty
// cache still gives a valid object.
bool MoreCache::save() const {
    std::string text = "{";
    const char* separator = "\n";
    for (const auto& [name, size] : sizes_) {
        text += separator;
        text += "  " + eng::json::quote(name) + ": " + eng::json::quote(std::to_string(size));
        separator = ",\n";
    }
    text += "\n}\n";
    return eng::FileUtils::writeFileAtomically(dir_ + kIndexName, text);
}
