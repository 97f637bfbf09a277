// ServicesApi.cpp: parsing, checking and answering the /api/ requests.
#include "api/ServicesApi.h"

#include <json/json.h>

#include <memory>

#include "services/Achievements.h"
#include "services/Boards.h"

namespace api {

namespace {
using http::Request;
using http::Response;
using services::Refused;

constexpr const char* kJson = "application/json";
constexpr int kOk = 200;
constexpr int kConflict = 409;

std::string write(const Json::Value& value) {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return Json::writeString(writer, value);
}

Response ok(const Json::Value& body, int status = kOk) { return http::json(status, write(body)); }

/** The body as a JSON object; Refused for another type, a body too large or text that is not JSON. */
Json::Value objectBody(const Request& request) {
    // The size is tested before any parsing, so an oversized body costs no more than this
    // comparison.
    if (request.body.size() > kMaxBodyBytes) throw Refused(413, "too-large", "the body is at most 16 KiB");
    // Only the start is compared, which lets a parameter such as "; charset=utf-8" follow the
    // type.
    std::string type(request.header("content-type"));
    if (type.rfind(kJson, 0) != 0) throw Refused(415, "not-json", "send Content-Type: application/json");
    Json::CharReaderBuilder builder;
    // Strict mode refuses comments, repeated keys and anything after the first value. It still
    // lets an array be the root, which the isObject test below rules out.
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    const std::string& body = request.body;
    if (!reader->parse(body.data(), body.data() + body.size(), &root, &errors) || !root.isObject()) {
        throw Refused(400, "malformed", "the body must be one JSON object");
    }
    return root;
}

// Reading a missing key of a const object gives a null value and adds nothing, so an absent member
// gets the same 400 as one of the wrong type.
std::string stringMember(const Json::Value& object, const char* key) {
    const Json::Value& value = object[key];
    if (!value.isString()) throw Refused(400, "malformed", std::string("\"") + key + "\" must be a string");
    return value.asString();
}

std::int64_t integerMember(const Json::Value& object, const char* key) {
    const Json::Value& value = object[key];
    // isInt64 alone would also accept a real such as 5.0, so the stored type is tested first. An
    // unsigned number above the signed 64-bit range passes this line and fails isInt64.
    bool integer = value.type() == Json::intValue || value.type() == Json::uintValue;
    if (!integer || !value.isInt64()) {
        throw Refused(400, "malformed", std::string("\"") + key + "\" must be an integer");
    }
    return value.asInt64();
}

/** A decimal number of at most nine digits, or none. */
std::optional<int> smallNumber(const std::string& text) {
    // Nine digits reach 999999999 at most, which fits an int, so the loop cannot overflow. Signs
    // and blanks are refused; leading zeros are not, and "007" is 7.
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A missing header and another scheme both give an empty token, which the services then judge like
// any other.
std::string bearer(const Request& request) {
    std::string header(request.header("authorization"));
    const std::string prefix = "Bearer ";
    if (header.rfind(prefix, 0) != 0) return "";
    return header.substr(prefix.size());
}

Json::Value unlockedList(const std::vector<std::string>& ids) {
    // Created as an array so that no unlocks are written as [] and not as null.
    Json::Value list(Json::arrayValue);
    for (const std::string& id : ids) list.append(id);
    return list;
}
}  // namespace

ServicesApi::ServicesApi(services::GameServices& rules) : services(rules) {}

// The one place where failures become answers. Helpers and handlers throw Refused from any depth,
// and its status and word go into the reply; a store that is away becomes 503. Other exceptions
// leave this method. A path outside /api/ gives none, so the caller can answer it.
std::optional<Response> ServicesApi::handle(const Request& request) {
    if (request.path.rfind("/api/", 0) != 0) return std::nullopt;
    try {
        return route(request, request.path);
    } catch (const Refused& refused) {
        return http::error(refused.status, refused.word, refused.what());
    } catch (const store::Unavailable&) {
        return http::error(503, "store-unavailable",
                           "the services' database cannot be reached; try again soon");
    }
}

Response ServicesApi::route(const Request& request, const std::string& path) {
    const std::string& verb = request.method;
    // Called only after a path has matched, so an unknown path is a 404 under any method, and 405
    // means that the path exists.
    auto only = [&](const char* wanted) {
        if (verb != wanted) throw Refused(405, "method", "this path answers another method");
    };
    if (path == "/api/signin") {
        only("POST");
        return signIn(request);
    }
    if (path == "/api/signout") {
        only("POST");
        return signOut(request);
    }
    if (path == "/api/me") {
        only("GET");
        return me(request);
    }
    if (path == "/api/scores") {
        only("POST");
        return submitScore(request);
    }
    const std::string boards = "/api/leaderboards/";
    // What follows the prefix is handed on as text: "/api/leaderboards/3" gives "3". An empty rest
    // or a further slash fails later, in smallNumber.
    if (path.rfind(boards, 0) == 0) {
        only("GET");
        return leaderboard(request, path.substr(boards.size()));
    }
    if (path == "/api/snapshot") {
        if (verb == "GET") return getSnapshot(request);
        if (verb == "PUT") return putSnapshot(request);
        throw Refused(405, "method", "GET or PUT");
    }
    throw Refused(404, "not-found", "no such path");
}

// Only the name is required. An absent key stays distinct from an empty one by being none, while
// an absent nation becomes an empty string. A member that is present but no string is refused,
// even an optional one.
Response ServicesApi::signIn(const Request& request) {
    Json::Value body = objectBody(request);
    std::optional<std::string> key;
    if (body.isMember("key")) key = stringMember(body, "key");
    std::string nation = body.isMember("nation") ? stringMember(body, "nation") : "";
    services::SignedIn in = services.signIn(stringMember(body, "name"), nation, key);
    Json::Value answer;
    answer["player"] = Json::Int64(in.player.id);
    answer["token"] = in.token;
    answer["name"] = in.player.name;
    answer["nation"] = in.player.nation;
    answer["wins"] = in.player.wins;
    answer["losses"] = in.player.losses;
    // The key appears in the answer only when the services returned one, so clients must treat it
    // as optional.
    if (!in.key.empty()) answer["key"] = in.key;
    return ok(answer);
}

Response ServicesApi::signOut(const Request& request) {
    services.signOut(bearer(request));
    Json::Value answer;
    answer["signedOut"] = true;
    return ok(answer);
}

Response ServicesApi::me(const Request& request) {
    // The token decides whose profile is read; the request has no say in the player's id.
    store::Player player = services.authenticate(bearer(request));
    services::Profile profile = services.profile(player.id);
    Json::Value answer;
    answer["player"] = Json::Int64(player.id);
    answer["name"] = profile.player.name;
    answer["nation"] = profile.player.nation;
    answer["created"] = Json::Int64(profile.player.created);
    answer["wins"] = profile.player.wins;
    answer["losses"] = profile.player.losses;
    // Created as an object so that a player without scores gets {}. JSON names are strings, hence
    // the board numbers as text.
    Json::Value bests(Json::objectValue);
    for (const auto& [board, best] : profile.bests) bests[std::to_string(board)] = Json::Int64(best.score);
    answer["bests"] = bests;
    Json::Value unlocks(Json::arrayValue);
    for (const store::Unlock& unlock : profile.achievements) {
        Json::Value item;
        item["id"] = unlock.id;
        // An unlock whose id is not in the list of achievements is still shown, with its id in
        // place of a name.
        const services::Achievement* known = services::findAchievement(unlock.id);
        item["name"] = known ? known->name : unlock.id;
        item["at"] = Json::Int64(unlock.at);
        unlocks.append(item);
    }
    answer["achievements"] = unlocks;
    return ok(answer);
}

Response ServicesApi::submitScore(const Request& request) {
    store::Player player = services.authenticate(bearer(request));
    Json::Value body = objectBody(request);
    // The player member is optional and serves only as a cross-check; the score is booked under
    // the token's player either way.
    if (body.isMember("player") && integerMember(body, "player") != player.id) {
        throw Refused(403, "not-yours", "a score goes only to the token's own player");
    }
    std::int64_t board = integerMember(body, "board");
    std::int64_t score = integerMember(body, "score");
    // Must come before the cast to int below: a board of 4294967296 would be cut to 0 there and
    // its score filed under board 0.
    if (board < 0 || board > 1000) throw Refused(404, "unknown-board", "the game has no such board");
    store::ScoreOutcome outcome = services.submitScore(player.id, static_cast<int>(board), score);
    Json::Value answer;
    answer["best"] = Json::Int64(outcome.best);
    answer["unlocked"] = unlockedList(outcome.unlocked);
    return ok(answer);
}

Response ServicesApi::leaderboard(const Request& request, const std::string& boardText) {
    std::optional<int> board = smallNumber(boardText);
    if (!board) throw Refused(404, "unknown-board", "the game has no such board");
    int limit = services::kDefaultTopLimit;
    // Asking whether the parameter exists separates no limit, which takes the default, from an
    // empty "limit=", which is a 400.
    if (http::hasQueryParam(request, "limit")) {
        std::optional<int> number = smallNumber(request.queryParam("limit"));
        if (!number) throw Refused(400, "bad-limit", "limit lies in 1..100");
        limit = *number;
    }
    std::vector<store::Ranked> top = services.top(*board, limit);
    Json::Value answer;
    answer["board"] = *board;
    answer["name"] = services::findBoard(*board)->name;
    Json::Value rows(Json::arrayValue);
    int rank = 0;
    for (const store::Ranked& entry : top) {
        Json::Value row;
        // Ranks are simply positions from 1 in the order the services return, so equal scores get
        // different ranks.
        row["rank"] = ++rank;
        row["player"] = Json::Int64(entry.player);
        row["name"] = entry.name;
        row["nation"] = entry.nation;
        row["score"] = Json::Int64(entry.score);
        row["at"] = Json::Int64(entry.at);
        rows.append(row);
    }
    answer["top"] = rows;
    return ok(answer);
}

Response ServicesApi::getSnapshot(const Request& request) {
    store::Player player = services.authenticate(bearer(request));
    store::Snapshot snapshot = services.snapshot(player.id);
    Json::Value answer;
    answer["version"] = Json::Int64(snapshot.version);
    answer["data"] = snapshot.data;
    return ok(answer);
}

// The client names in base the version its data was built on. Say it read version 4 and another
// device has since stored version 5: a write on base 4 is not applied, and the answer is 409 with
// version 5 and its data. The client merges the two and sends the result with base 5.
Response ServicesApi::putSnapshot(const Request& request) {
    store::Player player = services.authenticate(bearer(request));
    Json::Value body = objectBody(request);
    std::int64_t base = integerMember(body, "base");
    std::string data = stringMember(body, "data");
    store::SnapshotOutcome outcome = services.putSnapshot(player.id, base, data);
    Json::Value answer;
    answer["version"] = Json::Int64(outcome.current.version);
    if (outcome.applied) return ok(answer);
    // The conflict answer is built here and not by http::error because it must bring the current
    // data along, which saves the client another GET before it merges.
    answer["data"] = outcome.current.data;
    answer["error"] = "stale-base";
    answer["message"] = "the snapshot changed since that version; merge and write again on this version";
    return ok(answer, kConflict);
}

}  // namespace api
