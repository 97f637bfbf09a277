// WsFramesEntry.cpp: a client's bytes on the play socket as its frame reader takes them, cut into
// reads as a socket may cut them. Whatever the cuts, the events are those of the same bytes read in
// the largest reads the reader offers; messages stay inside the bound, text is UTF-8, close codes
// are ones a peer may send, nothing comes after a refusal, and the reader always has room for the
// rest of a frame.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzEntries.h"
#include "net/WsFrames.h"
#include "proto/Limits.h"

namespace fuzz {
namespace {

using namespace drelvan;
using Kind = net::WsEvent::Kind;

// The server's bound; ones whose frames grow the first buffer once or twice, inputs being cut at
// 4 KiB; and none, whose buffer never grows.
constexpr std::size_t kBounds[] = {proto::kMaxFrameBytes, 1000, 300, 0};

struct Seen {
    Kind kind;
    bool text;
    std::string payload;
    std::uint16_t code;

    bool operator==(const Seen& other) const {
        return kind == other.kind && text == other.text && payload == other.payload && code == other.code;
    }
};

bool isSendableOrNone(std::uint16_t code) {
    return code == net::kWsCloseNoStatus || (code >= 1000 && code <= 1003) ||
           (code >= 1007 && code <= 1014) || (code >= 3000 && code <= 4999);
}

void check(const net::WsEvent& event, std::size_t bound) {
    switch (event.kind) {
        case Kind::Message:
            if (event.payload.size() > bound) fail("ws_frames", "a message over the bound");
            if (event.text && !net::isValidUtf8(event.payload))
                fail("ws_frames", "a text message not in UTF-8");
            break;
        case Kind::Ping:
        case Kind::Pong:
            if (event.payload.size() > 125) fail("ws_frames", "a control frame over 125 bytes");
            break;
        case Kind::Close:
            if (!isSendableOrNone(event.code)) fail("ws_frames", "a close code no peer may send");
            break;
        case Kind::Fail:
            if (event.code != net::kWsCloseProtocolError && event.code != net::kWsCloseBadPayload)
                fail("ws_frames", "a refusal with an unexpected code");
            break;
        case Kind::TooBig:
        case Kind::NeedMore:
            break;
    }
}

// Reads the stream in reads of the sizes given in turn (none: as large as the reader offers).
std::vector<Seen> readAll(std::string_view stream, std::size_t bound, std::string_view cuts) {
    net::WsReader reader(bound);
    std::vector<Seen> seen;
    std::size_t at = 0;
    for (std::size_t read = 0; at < stream.size(); ++read) {
        char* space = reader.space();
        const std::size_t room = reader.spaceSize();
        if (room == 0) fail("ws_frames", "no room for the rest of a frame");
        std::size_t count = std::min(room, stream.size() - at);
        if (!cuts.empty())
            count = std::min<std::size_t>(count, 1 + static_cast<std::uint8_t>(cuts[read % cuts.size()]));
        std::memcpy(space, stream.data() + at, count);
        at += count;
        reader.received(count);
        for (net::WsEvent event = reader.next(); event.kind != Kind::NeedMore; event = reader.next()) {
            check(event, bound);
            seen.push_back({event.kind, event.text, std::string(event.payload), event.code});
            if (event.kind == Kind::TooBig || event.kind == Kind::Fail) {
                if (reader.next().kind != Kind::NeedMore) fail("ws_frames", "an event after a refusal");
                return seen;
            }
        }
    }
    return seen;
}

}  // namespace

// The first byte chooses the bound (bits 0-1) and how many bytes of read sizes follow it (bits 2-7,
// each a read of 1 to 256 bytes, used in turn); the rest is the stream of frames.
int wsFrames(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t bound = kBounds[data[0] & 3];
    const std::size_t cutCount = std::min<std::size_t>(data[0] >> 2, size - 1);
    const std::string_view cuts(reinterpret_cast<const char*>(data + 1), cutCount);
    const std::string_view stream(reinterpret_cast<const char*>(data + 1 + cutCount), size - 1 - cutCount);
    if (readAll(stream, bound, cuts) != readAll(stream, bound, {}))
        fail("ws_frames", "the events depend on how the reads cut the frames");
    return 0;
}

}  // namespace fuzz
