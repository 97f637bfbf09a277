// GameServices.cpp: the rules of every services request.
#include "services/GameServices.h"

#include <json/json.h>

#include <algorithm>
#include <memory>

#include "services/Achievements.h"
#include "services/Boards.h"
#include "services/Tokens.h"

namespace services {

namespace {
// Changes ASCII letters only, which is enough after validNation. Nations are stored and compared
// in this form, so "de" and "DE" are the same.
std::string upperNation(const std::string& nation) {
    std::string upper = nation;
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

/** Decodes one UTF-8 sequence at `i`; false for a malformed or overlong one. */
bool utf8Step(const std::string& text, std::size_t& i, unsigned& codePoint) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    // The top bits of the lead byte tell how many bytes follow: 0xE2 >> 4 is 14, so 2. A
    // continuation byte in lead position, or 0xF8 and above, gives -1.
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
    if (extra < 0 || text.size() - i <= static_cast<std::size_t>(extra)) return false;
    // The mask keeps the lead's payload: 5, 4 or 3 bits for 1, 2 or 3 further bytes. E2 82 AC
    // starts with 2, becomes 0x82 and ends as 0x20AC.
    codePoint = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        if ((next >> 6) != 2) return false;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // Indexed by the number of further bytes. C0 80 decodes to 0, below 0x80, and is refused as
    // overlong; surrogates and values past 0x10FFFF fail too.
    static const unsigned kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (codePoint < kSmallest[extra] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return false;
    // i moves only on success, and by at least 1, so the loop in validName ends.
    i += static_cast<std::size_t>(extra) + 1;
    return true;
}
}  // namespace

bool validName(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameBytes) return false;
    std::size_t i = 0;
    while (i < name.size()) {
        unsigned codePoint = 0;
        if (!utf8Step(name, i, codePoint)) return false;
        if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0)) return false;
    }
    return true;
}

bool validNation(const std::string& nation) {
    if (nation.empty()) return true;
    if (nation.size() != 2) return false;
    return std::all_of(nation.begin(), nation.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

bool validSnapshotText(const std::string& data) {
    if (data.size() > kMaxSnapshotBytes) return false;
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    builder["strictRoot"] = true;
    // A repeated key is an error here rather than one value silently replacing the other.
    builder["rejectDupKeys"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(data.data(), data.data() + data.size(), &root, &errors) || !root.isObject())
        return false;
    for (const std::string& key : root.getMemberNames()) {
        const Json::Value& member = root[key];
        // The type is tested as well because isInt64 also accepts a real such as 1.0. isInt64 in
        // turn refuses unsigned values above the signed 64-bit range. An empty object passes.
        bool integer = member.type() == Json::intValue || member.type() == Json::uintValue;
        if (!integer || !member.isInt64()) return false;
    }
    return true;
}

// Only a reference to the store is kept, so the store must outlive this object.
GameServices::GameServices(store::Store& backing, Clock now) : store(backing), clock(std::move(now)) {}

SignedIn GameServices::signIn(const std::string& name, const std::string& nation,
                              const std::optional<std::string>& key) {
    if (!validName(name)) throw Refused(400, "bad-name", "the name must be 1 to 32 bytes of UTF-8 text");
    if (!validNation(nation)) throw Refused(400, "bad-nation", "the nation must be empty or two letters");
    std::string country = upperNation(nation);
    SignedIn result;
    // The store is given only hashes of the token and key; their plain text leaves in the result
    // and cannot be read back later.
    result.token = newToken();
    if (key) {
        if (!wellFormedToken(*key)) throw Refused(400, "bad-key", "the key must be 64 hex digits");
        std::optional<store::Player> known = store.playerByKey(hashToken(*key));
        if (!known) throw Refused(401, "unknown-key", "no player has this key on this server");
        // The store is written only when something changed. The local copy is updated too, since
        // it is what the caller gets back.
        if (known->name != name || known->nation != country) {
            store.renamePlayer(known->id, name, country);
            known->name = name;
            known->nation = country;
        }
        store.addToken(known->id, hashToken(result.token), clock());
        result.player = *known;
        return result;
    }
    // A new player's key is returned by this sign-in alone; the branch above leaves result.key
    // empty.
    result.key = newToken();
    result.player =
        store.createPlayer(name, country, hashToken(result.key), hashToken(result.token), clock());
    return result;
}

void GameServices::signOut(const std::string& token) {
    // Called for its refusal: a malformed or unknown token gets a 401 before anything is revoked.
    authenticate(token);
    store.revokeToken(hashToken(token));
}

store::Player GameServices::authenticate(const std::string& token) {
    // The form is checked first, so malformed text costs neither a hash nor a store lookup.
    if (!wellFormedToken(token)) throw Refused(401, "no-token", "sign in first: Authorization: Bearer TOKEN");
    std::optional<store::Player> player = store.playerByToken(hashToken(token));
    if (!player) throw Refused(401, "unknown-token", "this token is not signed in");
    return *player;
}

store::ScoreOutcome GameServices::submitScore(store::PlayerId player, int boardId, std::int64_t score) {
    const Board* board = findBoard(boardId);
    if (!board) throw Refused(404, "unknown-board", "the game has no board " + std::to_string(boardId));
    if (!board->submitted) throw Refused(403, "server-board", "this board is counted by the server itself");
    if (score < 0 || score > board->cap) {
        throw Refused(400, "score-out-of-range",
                      "a score of this board lies in 0.." + std::to_string(board->cap));
    }
    store::Seconds now = clock();
    std::optional<store::Best> best = store.best(player, boardId);
    // A first score is bound by the cap alone, and one at or below the best skips the rise check
    // and still goes to the store.
    if (best && score > best->score) {
        // At least one second counts, so a second score within the same second, or after the clock
        // stepped back, still has one second's allowance.
        std::int64_t seconds = std::max<std::int64_t>(1, now - best->at);
        // With a best of 100 stored 3 s ago and a rise of 9, 27 is allowed: 127 passes, 128 is
        // refused. Past cap seconds the cap itself is used, which admits every score in range and
        // keeps the product from overflowing.
        std::int64_t allowed = seconds > board->cap ? board->cap : seconds * board->risePerSecond;
        if (score - best->score > allowed) {
            throw Refused(400, "score-impossible", "no game rises this far above the best in this time");
        }
    }
    return store.submitScore(player, boardId, score, now, reachedBy(boardId, score));
}

std::vector<store::Ranked> GameServices::top(int boardId, int limit) {
    if (!findBoard(boardId))
        throw Refused(404, "unknown-board", "the game has no board " + std::to_string(boardId));
    if (limit < 1 || limit > kMaxTopLimit) throw Refused(400, "bad-limit", "limit lies in 1..100");
    return store.top(boardId, limit);
}

Profile GameServices::profile(store::PlayerId id) {
    std::optional<store::Player> player = store.player(id);
    // Checked before the other reads, so an unknown id gives a 404 and not an empty profile.
    if (!player) throw Refused(404, "unknown-player", "no such player");
    return Profile{*player, store.bests(id), store.achievements(id)};
}

store::Snapshot GameServices::snapshot(store::PlayerId player) { return store.snapshot(player); }

store::SnapshotOutcome GameServices::putSnapshot(store::PlayerId player, std::int64_t base,
                                                 const std::string& data) {
    if (base < 0) throw Refused(400, "bad-base", "the base version is 0 or more");
    // validSnapshotText tests the size as well; testing it here first gives an oversized snapshot
    // a 413 instead of a 400.
    if (data.size() > kMaxSnapshotBytes) throw Refused(413, "too-large", "a snapshot is at most 4096 bytes");
    if (!validSnapshotText(data)) {
        throw Refused(400, "bad-snapshot", "a snapshot is a JSON object of integer members");
    }
    return store.putSnapshot(player, base, data);
}

std::optional<store::PlayerId> GameServices::playerForToken(const std::string& token) {
    // The same lookup as authenticate, but a bad token yields nothing instead of throwing Refused.
    if (!wellFormedToken(token)) return std::nullopt;
    std::optional<store::Player> player = store.playerByToken(hashToken(token));
    if (!player) return std::nullopt;
    return player->id;
}

std::optional<store::PlayerId> GameServices::playerForTokenHash(const std::string& hash) {
    std::optional<store::Player> player = store.playerByToken(hash);
    if (!player) return std::nullopt;
    return player->id;
}

void GameServices::roundEnded(std::optional<store::PlayerId> winner, std::optional<store::PlayerId> loser) {
    // A player on both seats (two devices of one account) cannot win from itself.
    if ((!winner && !loser) || (winner && loser && *winner == *loser)) return;
    store::Seconds now = clock();
    // One side may be unknown, and the round is still recorded for the other.
    int wins = store.recordVersus(winner, loser, kBoardVersusWins, now);
    // Only a known winner can unlock anything. At 10 wins the list holds both first-win and
    // ten-wins, so ids unlocked earlier are passed again.
    if (winner && wins > 0) store.unlock(*winner, reachedBy(kBoardVersusWins, wins), now);
}

std::int64_t GameServices::playerCount() { return store.playerCount(); }

}  // namespace services
