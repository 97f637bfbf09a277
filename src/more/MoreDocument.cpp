// MoreDocument.cpp
#include "more/MoreDocument.h"

#include <algorithm>

#include "data/JsonDocument.h"
#include "more/MoreRules.h"

namespace more {
namespace {

// Reads two JSON documents: the main one leads from a package name to a catalogue address, and the
// catalogue gives the rate, the frame pictures and the games this reader may see. Both go through
// textOf, which replaces missing, mistyped or overlong text with a marker word, "none" or "empty",
// that the callers test for. A bad field therefore drops an entry or ends the reading early
// instead of raising an error.
constexpr short kDefaultRate = 10;
constexpr short kMaxRate = 100;

// The first key is null because readCatalogue picks it by screen type; the order of the others is
// the order of Catalogue's frames.
constexpr const char* kFrameKeys[kFrameCount] = {nullptr,        "GOTIT_IMG_URL", "ICONBACK_IMG_URL",
                                                 "MORE_IMG_URL", "START_IMG_URL", "X_IMG_URL"};

struct GameKeys {
    const char* id;
    const char* allow;
    const char* deny;
};
// Indexed by the reader's system: row 1 for osType 1, row 0 for any other value.
constexpr GameKeys kGameKeys[] = {
    {"AOS_PACKAGE", "AOS_ALLOW_CONTRY_CODE", "AOS_DENY_CONTRY_CODE"},
    {"iOS_APPID", "IOS_ALLOW_CONTRY_CODE", "IOS_DENY_CONTRY_CODE"},
};

// A string member within the bound, else the fallback; never throws whatever the document holds.
std::string textOf(const Json::Value& object, const char* key, const char* fallback) {
    const Json::Value& value = jsondoc::member(object, key);
    if (!value.isString()) return fallback;
    std::string text = value.asString();
    // Overlong text is replaced as a whole, never cut, so no half address or list gets through.
    return text.size() <= kMaxText ? text : fallback;
}

bool isUnset(const std::string& text) { return text.empty() || equalsIgnoreCase(text, "empty"); }

bool readGame(const Json::Value& game, const Reader& reader, Game& out) {
    const GameKeys& keys = kGameKeys[reader.osType == 1 ? 1 : 0];
    std::string id = textOf(game, keys.id, "empty");
    std::string allow = textOf(game, keys.allow, "empty");
    std::string deny = textOf(game, keys.deny, "empty");
    std::string imageUrl = textOf(game, "IMG_URL", "empty");
    if (isUnset(id) || isUnset(imageUrl) || !isWebUrl(imageUrl)) return false;
    bool allowOpen = isOpenList(allow);
    bool denyOpen = isOpenList(deny);
    // If either list restricts countries, a reader without a country code cannot be matched, and
    // the game is left out.
    if ((!allowOpen || !denyOpen) && reader.countryCode.empty()) return false;
    if (equalsIgnoreCase(id, reader.packageName)) return false;
    // A restricting allow list decides alone: a country named in both lists still gets the game.
    // The deny list counts only when the allow list is open.
    if (!allowOpen) {
        if (!listNamesCountry(allow, reader.countryCode)) return false;
    } else if (!denyOpen && listNamesCountry(deny, reader.countryCode)) {
        return false;
    }
    out.appId = id;
    out.imageUrl = imageUrl + reader.imageExt;
    return true;
}

}  // namespace

// Two lookups in a row: APPS gives the package's category, and CATEGORYS gives that category's
// address. Either one missing, or starting with "none", ends in an empty result.
std::string categoryAddress(const std::string& mainText, const std::string& packageName) {
    Json::Value root;
    if (!jsondoc::parse(mainText, root)) return "";
    std::string category = textOf(jsondoc::member(root, "APPS"), packageName.c_str(), "none");
    if (startsWithIgnoreCase(category, "none")) return "";
    std::string url = textOf(jsondoc::member(root, "CATEGORYS"), category.c_str(), "none");
    if (startsWithIgnoreCase(url, "none")) return "";
    return url;
}

// False means the text is no JSON object or the catalogue denies this package. True can still come
// with few frames and no games, so callers have to look at framesGiven.
bool readCatalogue(const std::string& text, const Reader& reader, Catalogue& out) {
    out = Catalogue();
    Json::Value root;
    if (!jsondoc::parse(text, root) || !root.isObject()) return false;

    std::string deny = textOf(root, "DENY_APPID", "empty");
    if (!isUnset(deny)) {
        std::vector<std::string> denied;
        parse(denied, deny, '|');
        for (const std::string& id : denied)
            if (equalsIgnoreCase(id, reader.packageName)) return false;
    }

    const Json::Value& rate = jsondoc::member(root, "RATE");
    // A number is held between 0 and 100, so 250 becomes 100 and -5 becomes 0; anything else gives
    // 10.
    out.rate = rate.isNumeric()
                   ? static_cast<short>(std::clamp(jsondoc::toInt(rate), 0, static_cast<int>(kMaxRate)))
                   : kDefaultRate;

    for (int i = 0; i < kFrameCount; ++i) {
        const char* key = kFrameKeys[i];
        if (i == 0) key = reader.screenType == 1 ? "BG_IMG_URL_COL" : "BG_IMG_URL_ROW";
        out.frames[i] = textOf(root, key, "empty");
        // Frames count only as an unbroken run: if the third is missing, framesGiven stays 2 and
        // no games are read.
        if (equalsIgnoreCase(out.frames[i], "empty")) return true;
        out.framesGiven = i + 1;
    }

    const Json::Value& games = jsondoc::member(root, "PACKAGE");
    if (!games.isArray()) return true;
    // The limit counts accepted games, so entries that readGame turns down take no place.
    for (Json::ArrayIndex i = 0; i < games.size() && out.games.size() < kMaxGames; ++i) {
        Game game;
        if (readGame(games[i], reader, game)) out.games.push_back(game);
    }
    return true;
}

}  // namespace more
