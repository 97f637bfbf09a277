// VersusResults.h: what the room tells the rest of the server when a versus round ends, so the
// player store can count versus records (board 28) without trusting what clients submit.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace drelvan::room {

struct VersusSide {
    std::string name;
    std::optional<std::string> servicesToken;      // the token of the hello, when the player signed in
    std::optional<std::string> servicesTokenHash;  // its SHA-256 instead, from another process
    bool bot = false;
};

enum class VersusEnd {
    WordSolved,  // the winner completed the word
    Left,        // the loser left the room or did not come back in time
    TimedOut,    // the loser's turn clock ran out
    Draw,        // both ran out of hearts
};

struct VersusResult {
    VersusSide winner;  // for a draw, simply the first side
    VersusSide loser;
    VersusEnd end = VersusEnd::WordSolved;
    bool draw() const { return end == VersusEnd::Draw; }
};

// Called once per finished round, on an I/O thread: a slow store hands the work to its own thread.
class VersusResultSink {
public:
    virtual ~VersusResultSink() = default;
    virtual void onVersusResult(const VersusResult& result) = 0;
};

// Every sink registered before the server starts hears every result.
class VersusResults {
public:
    void add(std::shared_ptr<VersusResultSink> sink) {
        std::lock_guard lock(mutex_);
        sinks_.push_back(std::move(sink));
    }
    void publish(const VersusResult& result) const {
        std::vector<std::shared_ptr<VersusResultSink>> sinks;
        {
            std::lock_guard lock(mutex_);
            sinks = sinks_;
        }
        for (const auto& sink : sinks) {
            sink->onVersusResult(result);
        }
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<VersusResultSink>> sinks_;
};

}  // namespace drelvan::room
