// WebPages.cpp: the pages.
#include "web/WebPages.h"

#include <json/json.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "services/Achievements.h"
#include "services/Boards.h"
#include "web/Html.h"

namespace web {

namespace {
// Renders the server's HTML pages. handle claims a path, picks the page method for it and wraps
// the returned string in a response; a page method reports a missing page by throwing, which
// handle turns into a 404. Scores, profiles, live counts and the game catalogue are asked for on
// each request, while the licence notices are loaded once in the constructor. Names, nations and
// catalogue texts are escaped at the point where they are put into the body.
constexpr const char* kHtml = "text/html; charset=utf-8";
constexpr const char* kCatalogue = "games/catalogue.json";
struct LicenceFile {
    const char* file;
    const char* title;
};
// file is looked up in the assets directory and title becomes the heading; the order here is the
// order on the information page.
constexpr LicenceFile kLicenceFiles[] = {
    {"wordlists-LICENSE", "Word lists (WordNet 3.0, SCOWL)"},
    {"art-LICENSE", "Art, fonts and sounds"},
};

// Thrown by player and game to leave a page method at once, so neither needs a return value for a
// missing page.
struct NotFound {};

// A value of 0 prints as 0; only an absent one becomes a dash. The dash is an HTML entity, so the
// result must go into the page without escaping.
std::string figure(std::optional<int> value) { return value ? std::to_string(*value) : "&ndash;"; }

// Builds the 404 and 503 pages too, so no-cache makes a browser check again before it reuses an
// error page as well.
http::Response html(int status, std::string body) {
    http::Response response;
    response.status = status;
    response.contentType = kHtml;
    response.body = std::move(body);
    response.headers.emplace_back("Cache-Control", "no-cache");
    return response;
}

// A file that cannot be opened gives an empty string and no error; its notice then shows as a
// heading with no text.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Absent text, text that does not parse, or an object without a games array gives an empty array.
// The list page then has no entries, and a single game's page becomes a 404.
Json::Value catalogueGames(const content::ContentFiles& content) {
    std::optional<std::string> text = content.read(kCatalogue);
    Json::Value root;
    if (!text) return Json::Value(Json::arrayValue);
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    if (!reader->parse(text->data(), text->data() + text->size(), &root, &errors) ||
        !root["games"].isArray()) {
        return Json::Value(Json::arrayValue);
    }
    return root["games"];
}

// Without a dot, rfind gives npos and npos + 1 wraps to 0, so the whole id is kept. With dots,
// "a.b.word" gives "word", which names the icon file.
std::string shortId(const std::string& id) { return id.substr(id.rfind('.') + 1); }

/** Digits only, at most 18: a player id as written in an address. */
std::optional<store::PlayerId> playerNumber(const std::string& text) {
    // Eighteen digits reach at most 999999999999999999, which fits a signed 64-bit id, so the loop
    // needs no overflow check. Empty text is refused here because the loop would turn it into 0.
    if (text.empty() || text.size() > 18) return std::nullopt;
    store::PlayerId value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // For "407" the value goes 4, 40, 407. Leading zeros are accepted, so "0407" means the
        // same player.
        value = value * 10 + (c - '0');
    }
    return value;
}
}  // namespace

// Keeps references to rules, figures and files, so all three must outlive this object. The notices
// are copied into memory, so a changed licence file shows only once a new WebPages is built.
WebPages::WebPages(services::GameServices& rules, const LiveFigures& figures,
                   const content::ContentFiles& files, const std::string& assetsDir, std::string release)
    : services(rules), live(figures), content(files), version(std::move(release)) {
    for (const LicenceFile& file : kLicenceFiles) {
        licences.push_back({file.title, readFile(assetsDir + "/" + file.file)});
    }
}

std::optional<http::Response> WebPages::handle(const http::Request& request) {
    const std::string& path = request.path;
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    bool mine = path == "/" || path == "/leaderboards" || path == "/info" || path == "/games" ||
                path.rfind("/player/", 0) == 0 || path.rfind("/games/", 0) == 0;
    if (!mine) return std::nullopt;
    // Tested after the path, so a POST to a path not served here gets the empty result and not a
    // 405.
    if (request.method != "GET" && request.method != "HEAD") return http::error(405, "method", "GET only");
    try {
        if (path == "/") return html(200, front());
        if (path == "/leaderboards") return html(200, leaderboards());
        if (path == "/info") return html(200, info());
        if (path == "/games") return html(200, games());
        // 8 is the length of "/player/", so "/player/42" passes "42"; the 7 below is the length of
        // "/games/". A bare "/player/" passes an empty id, which playerNumber refuses.
        if (path.rfind("/player/", 0) == 0) return html(200, player(path.substr(8)));
        return html(200, game(path.substr(7)));
    } catch (const NotFound&) {
        return html(404, page("Not found", "<section><p>There is no such page.</p></section>"));
    } catch (const services::Refused&) {
        // A refusal by the services gets the same page as an unknown address, so a visitor cannot
        // tell the two apart.
        return html(404, page("Not found", "<section><p>There is no such page.</p></section>"));
    } catch (const store::Unavailable&) {
        return html(503, page("Unavailable",
                              "<section><p>The leaderboards cannot be read right now. Try again "
                              "in a moment.</p></section>"));
    }
}

// board must be an id that findBoard knows; front and leaderboards take theirs from
// services::boards(). In this class services with a dot is the member, and with colons the
// namespace.
std::string WebPages::boardTable(int board, int rows) {
    std::vector<store::Ranked> top = services.top(board, rows);
    const services::Board* known = services::findBoard(board);
    std::string out = "<section class=\"board\" id=\"board-" + std::to_string(board) + "\"><h2>" +
                      escape(known->name) + "</h2>";
    if (top.empty()) return out + "<p class=\"empty\">No scores yet.</p></section>";
    out +=
        "<table><tr><th class=\"num\">#</th><th>Player</th><th>Nation</th><th class=\"num\">Score</th></tr>";
    // The rank is the position in the order that services.top returns, so players with equal
    // scores still get different numbers.
    int rank = 0;
    for (const store::Ranked& entry : top) {
        out += "<tr><td class=\"num\">" + std::to_string(++rank) + "</td><td><a href=\"/player/" +
               std::to_string(entry.player) + "\">" + escape(entry.name) + "</a></td><td>" +
               escape(entry.nation) + "</td><td class=\"num\">" + std::to_string(entry.score) + "</td></tr>";
    }
    return out + "</table></section>";
}

std::string WebPages::front() {
    std::string body = "<section><h2>Right now</h2><div class=\"figures\">";
    body +=
        "<div class=\"figure\" id=\"online\"><b>" + figure(live.playersOnline()) + "</b>players online</div>";
    body +=
        "<div class=\"figure\" id=\"rooms\"><b>" + figure(live.roomsPlaying()) + "</b>rooms playing</div>";
    body += "<div class=\"figure\" id=\"players\"><b>" + std::to_string(services.playerCount()) +
            "</b>players signed up</div></div></section><div class=\"boards\">";
    for (const services::Board& board : services::boards()) body += boardTable(board.id, kFrontPageRows);
    return page("drelvan", body + "</div>");
}

std::string WebPages::leaderboards() {
    std::string body = "<div class=\"boards\">";
    for (const services::Board& board : services::boards()) body += boardTable(board.id, kBoardPageRows);
    return page("Leaderboards", body + "</div>");
}

std::string WebPages::player(const std::string& id) {
    std::optional<store::PlayerId> number = playerNumber(id);
    if (!number) throw NotFound{};
    services::Profile profile = services.profile(*number);
    std::string body =
        "<section><h2>" + escape(profile.player.name) +
        "</h2><p>Nation: " + escape(profile.player.nation.empty() ? "none" : profile.player.nation) +
        " · Versus: <span id=\"record\">W" + std::to_string(profile.player.wins) + " L" +
        std::to_string(profile.player.losses) + "</span> · Playing since " + utcTime(profile.player.created) +
        "</p></section>";
    body +=
        "<section><h2>Best scores</h2><table><tr><th>Board</th><th class=\"num\">Best</th><th>Set</th></tr>";
    // Walks the board table and not the player's bests, so rows follow the order of
    // services::boards(), and boards without a score are left out.
    for (const services::Board& board : services::boards()) {
        auto best = profile.bests.find(board.id);
        if (best == profile.bests.end()) continue;
        body += "<tr><td>" + escape(board.name) + "</td><td class=\"num\">" +
                std::to_string(best->second.score) + "</td><td>" + utcTime(best->second.at) + "</td></tr>";
    }
    body += "</table></section><section><h2>Achievements</h2><table>";
    // Locked achievements get a row too: unlock stays null when the profile has no entry with that
    // id. It points into profile, which must not change while the row is built.
    for (const services::Achievement& achievement : services::achievementTable()) {
        const store::Unlock* unlock = nullptr;
        for (const store::Unlock& got : profile.achievements) {
            if (got.id == achievement.id) unlock = &got;
        }
        body += std::string("<tr class=\"") + (unlock ? "unlocked" : "locked") + "\" id=\"achievement-" +
                achievement.id + "\"><td>" + (unlock ? "&#10003; " : "") + escape(achievement.name) +
                "</td><td>" + escape(achievement.description) + "</td><td>" +
                (unlock ? "unlocked " + utcTime(unlock->at) : "locked") + "</td></tr>";
    }
    // page escapes its title, so the name is passed raw; escaping it here as well would show an
    // ampersand as its entity.
    return page(profile.player.name + " · drelvan", body + "</table></section>");
}

std::string WebPages::info() {
    std::string body =
        "<section><h2>drelvan " + escape(version) +
        "</h2><p>A word-guessing game and its game-services server. Word lists, art, sounds and "
        "this server are made by the project; the notices of what they are built from follow.</p>"
        "</section>";
    for (const Licence& licence : licences) {
        body += "<section><h2>" + escape(licence.title) + "</h2><pre class=\"licence\">" +
                escape(licence.text) + "</pre></section>";
    }
    return page("Information", body);
}

std::string WebPages::games() {
    std::string body = "<section><h2>Other games of the maker</h2><div class=\"games\">";
    for (const Json::Value& game : catalogueGames(content)) {
        std::string id = game["id"].asString();
        body += "<div class=\"game\"><a href=\"/games/" + escape(id) +
                "\"><img alt=\"\" src=\"/moregame/img/icon_" + escape(shortId(id)) + ".png\">" +
                escape(game["name"].asString()) + "</a><br>" + escape(game["blurb"].asString()) + "</div>";
    }
    return page("More games", body + "</div></section>");
}

std::string WebPages::game(const std::string& id) {
    for (const Json::Value& game : catalogueGames(content)) {
        // Compares the full id, since the links on the games page carry the full id; the short one
        // only names the icon.
        if (game["id"].asString() != id) continue;
        std::string body = "<section class=\"game\"><img alt=\"\" src=\"/moregame/img/icon_" +
                           escape(shortId(id)) + ".png\"><h2>" + escape(game["name"].asString()) +
                           "</h2><p>" + escape(game["blurb"].asString()) + "</p><p>Package: <code>" +
                           escape(id) + "</code></p></section>";
        return page(game["name"].asString(), body);
    }
    // Also reached when the catalogue could not be read, as the list is empty then.
    throw NotFound{};
}

}  // namespace web
