// Limits.h: every bound on what a play client sends.
#pragma once

#include <cstddef>
#include <string_view>

namespace drelvan::proto {

inline constexpr std::size_t kMaxFrameBytes = 4096;
inline constexpr std::size_t kMaxNameBytes = 255;
inline constexpr std::size_t kMaxNationBytes = 2;
inline constexpr std::size_t kMaxTokenBytes = 256;
inline constexpr std::size_t kSeatSecretBytes = 16;  // 32 hex characters
inline constexpr std::size_t kMaxRoomIdBytes = 64;
inline constexpr std::size_t kInviteCodeLength = 6;
inline constexpr std::string_view kInviteCodeAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
inline constexpr int kMaxRecordCount = 1'000'000'000;
// JSON nesting deeper than this is malformed: no control message nests at all.
inline constexpr int kMaxJsonDepth = 4;

}  // namespace drelvan::proto
