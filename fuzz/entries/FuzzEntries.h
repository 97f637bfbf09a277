// FuzzEntries.h: one entry point per reader of outside input. The libFuzzer programs call them, and
// the normal test run replays every committed corpus input through the same functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

using Entry = int (*)(const std::uint8_t* data, std::size_t size);

struct Target {
    const char* name;
    Entry run;
};

// Every target, by the name its corpus folder and its fuzzer program carry.
const std::vector<Target>& targets();
const Target* find(const std::string& name);

// What every entry needs once per process: a private writable directory (removed at exit), the
// shipped assets on the search path, a recording host, and a quiet log.
void prepare();

// Ends an input that reached the module's singletons: drops what the recording host noted and what
// the autorelease pool holds, as the end of a frame would, so nothing piles up across inputs.
void settle();

// The private writable directory prepare() made, ending in '/'.
const std::string& writableDir();

// A broken invariant: reported on stderr and aborted, so the fuzzer keeps the input and the replay
// fails on it.
[[noreturn]] void fail(const char* target, const std::string& what);

std::string text(const std::uint8_t* data, std::size_t size);

int versusMessage(const std::uint8_t* data, std::size_t size);
int hostText(const std::uint8_t* data, std::size_t size);
int storedSettings(const std::uint8_t* data, std::size_t size);
int savedData(const std::uint8_t* data, std::size_t size);
int snapshotText(const std::uint8_t* data, std::size_t size);
int wordList(const std::uint8_t* data, std::size_t size);
int spriteSheet(const std::uint8_t* data, std::size_t size);
int policyDocument(const std::uint8_t* data, std::size_t size);
int catalogueDocument(const std::uint8_t* data, std::size_t size);
int headlessScript(const std::uint8_t* data, std::size_t size);
int imageHeader(const std::uint8_t* data, std::size_t size);

// The server's, when it is built.
int playSocket(const std::uint8_t* data, std::size_t size);
int httpRequest(const std::uint8_t* data, std::size_t size);
int storeRows(const std::uint8_t* data, std::size_t size);
int wsFrames(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
