// FuzzEntries.cpp: the table of targets and the set-up they share.
#include "FuzzEntries.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HostCalls.h"
#include "engine/platform/Log.h"

namespace fuzz {
namespace {

// Maps target names to entry functions and gives them a common environment: a temporary writable
// directory, the asset search path, silent debug logging and a recording host. prepare() sets this
// up once per process, and a non-empty path here is the mark that it has run.
std::string g_writable;
// Static, so the pointer handed to HostCalls::install() stays valid for the whole run.
eng::RecordingHostCalls g_host;

void removeWritable() {
    std::error_code ignored;
    if (!g_writable.empty()) std::filesystem::remove_all(g_writable, ignored);
}

}  // namespace

const std::vector<Target>& targets() {
    static const std::vector<Target> all = {
        {"versus_message", versusMessage},
        {"host_text", hostText},
        {"stored_settings", storedSettings},
        {"saved_data", savedData},
        {"snapshot", snapshotText},
        {"word_list", wordList},
        {"sprite_sheet", spriteSheet},
        {"policy_document", policyDocument},
        {"catalogue_document", catalogueDocument},
        {"headless_script", headlessScript},
        {"image_header", imageHeader},
#ifdef DRELVAN_FUZZ_SERVER
        {"play_socket", playSocket},
        {"http_request", httpRequest},
        {"store_rows", storeRows},
        {"ws_frames", wsFrames},
#endif
    };
    return all;
}

// The table is never changed after it is built, so callers may keep the pointer, as the fuzzer's
// main does. Null means the name is unknown.
const Target* find(const std::string& name) {
    for (const Target& t : targets())
        if (name == t.name) return &t;
    return nullptr;
}

void prepare() {
    if (!g_writable.empty()) return;
    // Entries that save write files; a memory file system keeps that from wearing the disk.
    std::error_code error;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                           ? "/dev/shm"
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "drelvan-fuzz-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern then holds the real directory name.
    if (!::mkdtemp(pattern.data())) fail("prepare", "no temporary directory");
    // The trailing slash matters: UserDefault::filePath() appends its file name directly to the
    // writable path.
    g_writable = pattern + "/";
    // Registered after g_writable was constructed, so the handler runs before that string is
    // destroyed.
    std::atexit(removeWritable);
    eng::FileUtils::instance().setWritablePath(g_writable);
    eng::FileUtils::instance().setSearchPaths({DRELVAN_ASSETS});
    eng::setLogEnabled(false);
    eng::HostCalls::install(&g_host);
}

const std::string& writableDir() { return g_writable; }

// Clears state that would otherwise carry over from one input to the next within the same process.
void settle() {
    g_host.clear();
    eng::AutoreleasePool::instance().drain();
}

// Aborting makes libFuzzer record the input as a crash and ends a replay with a failure.
void fail(const char* target, const std::string& what) {
    std::fprintf(stderr, "fuzz target %s: %s\n", target, what.c_str());
    std::abort();
}

// Takes the length explicitly, so zero bytes inside the input are kept.
std::string text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz
