// MoreCache.h: the catalogue images kept in the writable directory, beside the saved data. Bounded
// in count and bytes, never taking the room the saves need, and pruned of what the catalogue no
// longer lists. Only files the cache itself stored (its index, "MoreCache.json") are ever deleted.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

class MoreCache {
public:
    static constexpr std::size_t kMaxFiles = 80;
    static constexpr std::uint64_t kMaxBytes = 16u << 20;
    static constexpr std::uint64_t kMaxImageBytes = 2u << 20;
    // Free space that must remain after an image is stored, so the saves can always be written.
    static constexpr std::uint64_t kSavesRoom = 4u << 20;
    static constexpr const char* kIndexName = "MoreCache.json";

    // `dir` ends in '/'.
    explicit MoreCache(std::string dir, std::uint64_t savesRoom = kSavesRoom);

    // Writes an image under `name` (a plain file name) when it fits every bound; otherwise false,
    // with `why` saying which bound, and nothing written.
    bool store(const std::string& name, const std::string& body, std::string& why);
    // Deletes every file the cache stored that `listed` does not name. Listed files already present
    // but not yet in the index (stored before it existed) are adopted.
    void prune(const std::set<std::string>& listed);
    // A stored image found broken and deleted by its user.
    void forget(const std::string& name);

    std::size_t fileCount() const { return sizes_.size(); }
    std::uint64_t byteCount() const;

private:
    void load();
    bool save() const;
    std::string dir_;
    std::uint64_t savesRoom_;
    std::map<std::string, std::uint64_t> sizes_;
};
