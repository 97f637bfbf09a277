// RoomRecorder.h: what a room sent each of its two seats, read from the bus's streams the way a
// client reads them (numbers checked), as bodies without their numbers.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "bus/LocalBus.h"
#include "proto/RelayFrame.h"
#include "room/VersusResults.h"

namespace drelvan::testing {

class RoomRecorder {
public:
    RoomRecorder(bus::RoomStreams& streams, const std::string& room) {
        for (int seat = 0; seat < 2; ++seat) {
            subscriptions_[seat] =
                streams.subscribe(room, seat, 0, [this, seat](std::uint32_t seq, std::string_view frame) {
                    std::lock_guard lock(mutex_);
                    auto parsed = proto::parseServerFrame(frame);
                    EXPECT_TRUE(parsed.has_value());
                    EXPECT_EQ(parsed->seq, seq);
                    EXPECT_EQ(seq, frames_[seat].size() + 1);
                    frames_[seat].push_back(*parsed);
                });
        }
    }
    ~RoomRecorder() {
        subscriptions_[0].cancel();
        subscriptions_[1].cancel();
    }

    // Byte messages of a seat (kind 0), in order, each as its bytes.
    std::vector<std::string> messages(int seat) const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const auto& frame : frames_[seat]) {
            if (frame.kind == proto::ServerKind::ByteMessage) {
                out.push_back(frame.payload);
            }
        }
        return out;
    }
    std::vector<proto::Opponent> cards(int seat) const {
        std::lock_guard lock(mutex_);
        std::vector<proto::Opponent> out;
        for (const auto& frame : frames_[seat]) {
            if (frame.kind == proto::ServerKind::Opponent) {
                out.push_back(*proto::parseOpponent(frame.payload));
            }
        }
        return out;
    }
    std::size_t count(int seat) const {
        std::lock_guard lock(mutex_);
        return frames_[seat].size();
    }

private:
    mutable std::mutex mutex_;
    std::vector<proto::ServerFrame> frames_[2];
    bus::Subscription subscriptions_[2];
};

// What one lane of a room's streams holds, read once as a client reads it: numbered from 1, one
// more each frame.
inline std::vector<std::string> laneFrames(bus::RoomStreams& streams, const std::string& room, int lane) {
    std::vector<std::string> out;
    streams.read(room, lane, 0, [&](std::optional<bus::RoomStreams::Entries> entries) {
        ASSERT_TRUE(entries);
        for (auto& [seq, frame] : *entries) {
            EXPECT_EQ(seq, out.size() + 1) << "lane " << lane;
            out.push_back(frame);
        }
    });
    return out;
}

class ResultLog final : public room::VersusResultSink {
public:
    void onVersusResult(const room::VersusResult& result) override {
        std::lock_guard lock(mutex_);
        results_.push_back(result);
    }
    std::vector<room::VersusResult> results() const {
        std::lock_guard lock(mutex_);
        return results_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<room::VersusResult> results_;
};

}  // namespace drelvan::testing
