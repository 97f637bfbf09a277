// SnapshotText.cpp
#include "data/SnapshotText.h"

#include <algorithm>

#include "data/JsonDocument.h"

namespace snapshot {
namespace {

// Converts progress to compact JSON text and back, and decides whether a snapshot group wins over
// the local one. Both directions pair the key arrays with Progress by position, so a key and its
// array slot must move together.
bool isLayout(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

}  // namespace

const char* const kRareKeys[kRareCount] = {"multiwin", "multilose", "survivalfirst", "survivalsecond",
                                           "survivalthird"};
const char* const kOftenKeys[kOftenCount] = {"foodscore",  "animalscore",  "nationscore", "jobscore",
                                             "sportscore", "fashionscore", "hintcount"};

bool read(const std::string& text, Progress& out) {
    // Cleared first, so a refused text leaves zeros in out, not the caller's earlier values.
    out = Progress();
    if (text.size() > kMaxTextBytes) return false;
    Json::Value root;
    if (!jsondoc::parse(text, root) || !root.isObject()) return false;
    for (int i = 0; i < kRareCount; ++i) out.rare[i] = jsondoc::toInt(jsondoc::member(root, kRareKeys[i]));
    for (int i = 0; i < kOftenCount; ++i) out.often[i] = jsondoc::toInt(jsondoc::member(root, kOftenKeys[i]));
    out.rareTime = timeOf(jsondoc::member(root, kRareTimeKey));
    out.oftenTime = timeOf(jsondoc::member(root, kOftenTimeKey));
    return true;
}

std::string write(const Progress& progress) {
    Json::Value root(Json::objectValue);
    for (int i = 0; i < kRareCount; ++i)
        root[kRareKeys[i]] = Json::Value(static_cast<Json::Int>(progress.rare[i]));
    for (int i = 0; i < kOftenCount; ++i)
        root[kOftenKeys[i]] = Json::Value(static_cast<Json::Int>(progress.often[i]));
    // An unstamped group has no time member, which read() turns back into 0.
    if (progress.rareTime > 0) root[kRareTimeKey] = Json::Value(static_cast<Json::Int64>(progress.rareTime));
    if (progress.oftenTime > 0)
        root[kOftenTimeKey] = Json::Value(static_cast<Json::Int64>(progress.oftenTime));
    std::string text = jsondoc::styled(root);
    // This strips layout characters inside strings too, which is harmless here because the keys
    // contain none and the values are numbers.
    text.erase(std::remove_if(text.begin(), text.end(), isLayout), text.end());
    return text;
}

bool replaces(int64_t snapshotTime, int64_t localTime) {
    // Equal positive stamps keep the local group: 5 against 5 is false, 5 against 0 is true.
    return snapshotTime > localTime || (snapshotTime == 0 && localTime == 0);
}

int64_t timeOf(const Json::Value& value) {
    // The range test comes first because asInt64 throws on a number that does not fit.
    if (!value.isIntegral() || !value.isInt64()) return 0;
    return std::max<int64_t>(0, value.asInt64());
}

}  // namespace snapshot
