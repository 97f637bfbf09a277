// GameServices.h: players, sign-in, leaderboards, achievements, cloud snapshots and versus records,
// with every rule a request must pass, over one Store.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "services/VersusRecords.h"
#include "store/Store.h"

namespace services {

constexpr std::size_t kMaxNameBytes = 32;
constexpr std::size_t kMaxSnapshotBytes = 4096;
constexpr int kDefaultTopLimit = 10;
constexpr int kMaxTopLimit = 100;

/** A request the rules refuse: `status` is the HTTP status, `word` the error's short name. */
class Refused : public std::runtime_error {
public:
    Refused(int httpStatus, std::string errorWord, const std::string& message)
        : std::runtime_error(message), status(httpStatus), word(std::move(errorWord)) {}
    const int status;
    const std::string word;
};

struct SignedIn {
    store::Player player;
    std::string token;
    std::string key;  // only when the player was created by this sign-in
};

struct Profile {
    store::Player player;
    std::map<int, store::Best> bests;
    std::vector<store::Unlock> achievements;
};

using Clock = std::function<store::Seconds()>;

/** Thread-safe as the store is; store::Unavailable passes through for the caller to answer 503. */
class GameServices : public VersusRecords {
public:
    GameServices(store::Store& store, Clock clock);

    /** A known key signs its player in again (name and nation updated); no key creates a player. */
    SignedIn signIn(const std::string& name, const std::string& nation,
                    const std::optional<std::string>& key);
    void signOut(const std::string& token);
    /** The player of a session token; Refused 401 for none or an unknown one. */
    store::Player authenticate(const std::string& token);

    store::ScoreOutcome submitScore(store::PlayerId player, int board, std::int64_t score);
    std::vector<store::Ranked> top(int board, int limit);
    Profile profile(store::PlayerId player);

    store::Snapshot snapshot(store::PlayerId player);
    store::SnapshotOutcome putSnapshot(store::PlayerId player, std::int64_t base, const std::string& data);

    std::optional<store::PlayerId> playerForToken(const std::string& token) override;
    /** The same from the token's hash, as a player of another server process is known. */
    std::optional<store::PlayerId> playerForTokenHash(const std::string& hash);
    void roundEnded(std::optional<store::PlayerId> winner, std::optional<store::PlayerId> loser) override;

    std::int64_t playerCount();

private:
    store::Store& store;
    Clock clock;
};

/** UTF-8 of 1..32 bytes without control characters. */
bool validName(const std::string& name);
/** Empty or two ASCII letters. */
bool validNation(const std::string& nation);
/** A JSON object whose members are all integers (numbers and the groups' millisecond stamps). */
bool validSnapshotText(const std::string& data);

}  // namespace services
