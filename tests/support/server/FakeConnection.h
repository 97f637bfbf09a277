// FakeConnection.h: a play connection that records what the server sends and how it closes.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "net/PlaySocket.h"

namespace drelvan::testing {

// Keeps the sent texts and binaries in two lists, each in sending order, along with the first
// close. One mutex guards them, and the getters return copies made under it, so a test can inspect
// the connection while another thread is still sending.
class FakeConnection final : public net::PlayConnection {
public:
    void sendText(std::string text) override {
        std::lock_guard lock(mutex_);
        texts_.push_back(std::move(text));
    }
    void sendBinary(std::string bytes) override {
        std::lock_guard lock(mutex_);
        binaries_.push_back(std::move(bytes));
    }
    void close(std::uint16_t code, std::string reason) override {
        std::lock_guard lock(mutex_);
        // Zero means not closed yet, so the first nonzero code wins: close(4001, "a") then
        // close(4002, "b") leaves 4001 and "a".
        if (closeCode_ == 0) {
            closeCode_ = code;
            closeReason_ = std::move(reason);
        }
    }
    // Returned by reference without the lock because remote_ is never changed after construction.
    const std::string& remote() const override { return remote_; }

    std::vector<std::string> texts() const {
        std::lock_guard lock(mutex_);
        return texts_;
    }
    std::vector<std::string> binaries() const {
        std::lock_guard lock(mutex_);
        return binaries_;
    }
    std::uint16_t closeCode() const {
        std::lock_guard lock(mutex_);
        return closeCode_;
    }
    std::string closeReason() const {
        std::lock_guard lock(mutex_);
        return closeReason_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> texts_;
    std::vector<std::string> binaries_;
    std::uint16_t closeCode_ = 0;
    std::string closeReason_;
    std::string remote_ = "test";
};

}  // namespace drelvan::testing
