// RelayFrame.h: the binary relay frames of the play socket, big-endian.
// Client to server: u32 seq, u8 code, i32 a, i32 b (one host message of a versus game).
// Server to client: u32 seq, u8 kind, payload (kind 0 a byte message, kind 1 the opponent).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace drelvan::proto {

inline constexpr std::size_t kClientRelayBytes = 13;

// The host messages a versus game sends through the room.
enum class HostCode : std::uint8_t {
    WordSolved = 54,
    Rematch = 55,
    Leave = 56,
    WordOffer = 60,
    CategoryOffer = 61,
    Key = 62,
    Record = 117,
};

struct ClientRelay {
    std::uint32_t seq = 0;
    HostCode code = HostCode::Key;
    std::int32_t a = 0;
    std::int32_t b = 0;
};

// Nothing when the frame is not exactly 13 bytes or its code is not one of HostCode.
std::optional<ClientRelay> parseClientRelay(std::string_view bytes);
std::string encodeClientRelay(const ClientRelay& relay);

enum class ServerKind : std::uint8_t { ByteMessage = 0, Opponent = 1 };

struct Opponent {
    std::int32_t wins = 0;
    std::int32_t losses = 0;
    std::string nation;
    std::string name;
};

// Kind and payload of a server frame, without its sequence number.
std::string byteMessageBody(char letter, std::initializer_list<std::int8_t> values = {});
// The nation is cut to 2 bytes and the name to 255 (never inside a UTF-8 character).
std::string opponentBody(const Opponent& opponent);
std::string encodeServerFrame(std::uint32_t seq, std::string_view body);

struct ServerFrame {
    std::uint32_t seq = 0;
    ServerKind kind = ServerKind::ByteMessage;
    std::string payload;
};

// Client-side reading, for native clients (tests, the load benchmark).
std::optional<ServerFrame> parseServerFrame(std::string_view bytes);
std::optional<Opponent> parseOpponent(std::string_view payload);

// Cuts text to at most maxBytes without splitting a UTF-8 sequence.
std::string truncateUtf8(std::string_view text, std::size_t maxBytes);

}  // namespace drelvan::proto
