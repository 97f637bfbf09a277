// MoreDocument.h: reading the two catalogue documents: the main document's category address, and
// the category document's rate, frame images and the games that pass the device's filters.
#pragma once

#include <string>
#include <vector>

namespace more {

// Bounds on what a server can make the catalogue hold.
constexpr std::size_t kMaxGames = 64;
constexpr std::size_t kMaxText = 2048;
constexpr int kFrameCount = 6;

// Who is asking: the platform's keys, the layout variant, the game itself and the device.
struct Reader {
    int osType = 0;      // TAVE_OS
    int screenType = 0;  // TAVE_SCREEN
    std::string packageName;
    std::string countryCode;
    std::string imageExt;  // appended to every game's image address
};

struct Game {
    std::string appId;
    std::string imageUrl;  // with the extension
};

struct Catalogue {
    short rate = 10;
    // The frame images' addresses as the document gives them (no extension); `framesGiven` of them,
    // in order, before the first that is "empty" or missing (6 for a complete set).
    std::string frames[kFrameCount];
    int framesGiven = 0;
    std::vector<Game> games;  // at most kMaxGames, in document order
};

// The category document's address for the game, or "" when the main document names none.
std::string categoryAddress(const std::string& mainText, const std::string& packageName);
// False when the text is no JSON object or the document denies the game.
bool readCatalogue(const std::string& text, const Reader& reader, Catalogue& out);

}  // namespace more
