// WebPages.h: the server's own pages, rendered on the server: the front page, a player's page,
// every leaderboard, the information page and the maker's other games.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content/ContentFiles.h"
#include "http/Messages.h"
#include "services/GameServices.h"
#include "web/LiveFigures.h"

namespace web {

constexpr int kFrontPageRows = 5;
constexpr int kBoardPageRows = 20;

struct Licence {
    std::string title;
    std::string text;
};

class WebPages {
public:
    /** `assetsDir`: where the game's licence notices are (art-LICENSE, wordlists-LICENSE). */
    WebPages(services::GameServices& services, const LiveFigures& live, const content::ContentFiles& content,
             const std::string& assetsDir, std::string version);

    /** The page for GET /, /player/ID, /leaderboards, /info, /games, /games/ID; none for another path. */
    std::optional<http::Response> handle(const http::Request& request);

private:
    std::string front();
    std::string player(const std::string& id);
    std::string leaderboards();
    std::string info();
    std::string games();
    std::string game(const std::string& id);
    std::string boardTable(int board, int rows);

    services::GameServices& services;
    const LiveFigures& live;
    const content::ContentFiles& content;
    std::vector<Licence> licences;
    std::string version;
};

}  // namespace web
