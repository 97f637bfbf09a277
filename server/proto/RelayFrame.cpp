/*
 * Packs and unpacks the binary frames, for both ends of the connection. A server frame is built in
 * two steps: byteMessageBody or opponentBody makes the kind and payload, then encodeServerFrame
 * puts the sequence number in front. Reading goes the other way, parseServerFrame first and
 * parseOpponent on its payload. The functions keep no state, and the parsers return nothing for a
 * frame that does not fit its layout.
 */
#include "proto/RelayFrame.h"

#include "proto/Limits.h"

namespace drelvan::proto {

namespace {

// Each cast keeps the low byte of the shifted value, so 258 is written as 0, 0, 1, 2.
void putU32(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value >> 24);
    out += static_cast<char>(value >> 16);
    out += static_cast<char>(value >> 8);
    out += static_cast<char>(value);
}

// The caller must have checked that four bytes follow at. Each goes through unsigned char first: a
// negative char would widen with its high bits set and spoil the bytes above it.
std::uint32_t getU32(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// A new HostCode needs its case here as well, or parseClientRelay refuses its frames.
bool knownCode(std::uint8_t code) {
    switch (static_cast<HostCode>(code)) {
        case HostCode::WordSolved:
        case HostCode::Rematch:
        case HostCode::Leave:
        case HostCode::WordOffer:
        case HostCode::CategoryOffer:
        case HostCode::Key:
        case HostCode::Record:
            return true;
    }
    return false;
}

}  // namespace

std::optional<ClientRelay> parseClientRelay(std::string_view bytes) {
    if (bytes.size() != kClientRelayBytes) {
        return std::nullopt;
    }
    const auto code = static_cast<std::uint8_t>(bytes[4]);
    if (!knownCode(code)) {
        return std::nullopt;
    }
    ClientRelay relay;
    relay.seq = getU32(bytes, 0);
    relay.code = static_cast<HostCode>(code);
    // The bits are kept and only the sign is read anew: FF FF FF FF is -1.
    relay.a = static_cast<std::int32_t>(getU32(bytes, 5));
    relay.b = static_cast<std::int32_t>(getU32(bytes, 9));
    return relay;
}

std::string encodeClientRelay(const ClientRelay& relay) {
    std::string out;
    out.reserve(kClientRelayBytes);
    putU32(out, relay.seq);
    out += static_cast<char>(relay.code);
    putU32(out, static_cast<std::uint32_t>(relay.a));
    putU32(out, static_cast<std::uint32_t>(relay.b));
    return out;
}

// For example 'h' with 4 and 1 gives the four bytes 0, 'h', 4, 1; after parseServerFrame the
// letter is payload[0].
std::string byteMessageBody(char letter, std::initializer_list<std::int8_t> values) {
    std::string out;
    out += static_cast<char>(ServerKind::ByteMessage);
    out += letter;
    for (const std::int8_t value : values) {
        out += static_cast<char>(value);
    }
    return out;
}

std::string truncateUtf8(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return std::string(text);
    }
    // text[end] is the first byte dropped. For "aé" (61 C3 A9) cut to 2 it is A9, a continuation
    // byte, so end steps to 1, finds C3 and leaves "a".
    std::size_t end = maxBytes;
    // Step back over continuation bytes so the cut lands on a character boundary.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return std::string(text.substr(0, end));
}

std::string opponentBody(const Opponent& opponent) {
    // Cut before its size is written, so the length byte always matches the bytes after it. The
    // name needs no length: it takes the rest.
    const std::string nation = truncateUtf8(opponent.nation, kMaxNationBytes);
    std::string out;
    out += static_cast<char>(ServerKind::Opponent);
    putU32(out, static_cast<std::uint32_t>(opponent.wins));
    putU32(out, static_cast<std::uint32_t>(opponent.losses));
    out += static_cast<char>(nation.size());
    out += nation;
    out += truncateUtf8(opponent.name, kMaxNameBytes);
    return out;
}

std::string encodeServerFrame(std::uint32_t seq, std::string_view body) {
    std::string out;
    out.reserve(4 + body.size());
    putU32(out, seq);
    out += body;
    return out;
}

std::optional<ServerFrame> parseServerFrame(std::string_view bytes) {
    // Four bytes of number and one of kind; an empty payload is allowed.
    if (bytes.size() < 5) {
        return std::nullopt;
    }
    const auto kind = static_cast<std::uint8_t>(bytes[4]);
    if (kind > static_cast<std::uint8_t>(ServerKind::Opponent)) {
        return std::nullopt;
    }
    ServerFrame frame;
    frame.seq = getU32(bytes, 0);
    frame.kind = static_cast<ServerKind>(kind);
    frame.payload = std::string(bytes.substr(5));
    return frame;
}

std::optional<Opponent> parseOpponent(std::string_view payload) {
    // Wins, losses and the nation's length take 4 + 4 + 1 bytes.
    if (payload.size() < 9) {
        return std::nullopt;
    }
    const std::size_t nationLength = static_cast<unsigned char>(payload[8]);
    // The order matters: the second test proves that the unsigned subtraction in the third cannot
    // wrap around.
    if (nationLength > kMaxNationBytes || payload.size() < 9 + nationLength ||
        payload.size() - 9 - nationLength > kMaxNameBytes) {
        return std::nullopt;
    }
    Opponent opponent;
    opponent.wins = static_cast<std::int32_t>(getU32(payload, 0));
    opponent.losses = static_cast<std::int32_t>(getU32(payload, 4));
    opponent.nation = std::string(payload.substr(9, nationLength));
    opponent.name = std::string(payload.substr(9 + nationLength));
    return opponent;
}

}  // namespace drelvan::proto
