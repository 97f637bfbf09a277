// SnapshotText.h: the cloud snapshot's text: the twelve progress numbers and, once progress has been
// stamped, the time of the latest change of each of its two saved groups.
#pragma once

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace snapshot {

// A snapshot is a few hundred bytes; a text far larger is not one, and is refused before parsing.
constexpr std::size_t kMaxTextBytes = 64 * 1024;

constexpr int kRareCount = 5;
constexpr int kOftenCount = 7;
// Versus record and survival bests (saved to the rare file), in this order.
extern const char* const kRareKeys[kRareCount];
// Category scores and the hint stock (saved to the often file), in this order.
extern const char* const kOftenKeys[kOftenCount];
constexpr const char* kRareTimeKey = "raretime";
constexpr const char* kOftenTimeKey = "oftentime";

struct Progress {
    int rare[kRareCount] = {};
    int often[kOftenCount] = {};
    // Milliseconds since the epoch of the group's latest change; 0 when unstamped, the oldest.
    int64_t rareTime = 0;
    int64_t oftenTime = 0;
};

// False for a text over the bound or that is no JSON object. Missing or unreadable numbers read as
// 0; a time that is no positive whole number reads as unstamped.
bool read(const std::string& text, Progress& out);
// Compact JSON, keys ascending, no whitespace; a group's time only when it is stamped.
std::string write(const Progress& progress);
// Whether a snapshot group stamped `snapshotTime` replaces the local one stamped `localTime`: when
// it is newer, or when neither is stamped (what the snapshot always did before stamps existed).
bool replaces(int64_t snapshotTime, int64_t localTime);

// A positive whole JSON number as a time; 0 (unstamped) for anything else.
int64_t timeOf(const Json::Value& value);

}  // namespace snapshot
