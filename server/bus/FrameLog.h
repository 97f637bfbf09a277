// FrameLog.h: one lane's frames kept for replay, back to back in one buffer with where each ends.
// A frame costs its bytes and four more, where a string each cost 32 and a heap block past 15.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace drelvan::bus {

class FrameLog {
public:
    std::size_t size() const { return ends_.size(); }

    // Frame k has sequence number k + 1.
    std::string_view operator[](std::size_t k) const {
        const std::size_t begin = k == 0 ? 0 : ends_[k - 1];
        return std::string_view(bytes_).substr(begin, ends_[k] - begin);
    }
    std::string_view back() const { return (*this)[size() - 1]; }

    // False, and nothing kept, once the buffer would pass what an end can say.
    bool push_back(std::string_view frame) {
        if (frame.size() > std::numeric_limits<std::uint32_t>::max() - bytes_.size()) {
            return false;
        }
        bytes_.append(frame);
        ends_.push_back(static_cast<std::uint32_t>(bytes_.size()));
        return true;
    }

private:
    std::string bytes_;
    std::vector<std::uint32_t> ends_;
};

}  // namespace drelvan::bus
