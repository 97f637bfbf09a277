// WsFrames.h: the WebSocket framing of the play socket, the server's side of it. The reader takes
// the bytes as they come off the socket and gives every whole frame already there in one pass, in
// place; the writer appends a frame to the bytes going out, so a burst of frames is one write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace drelvan::net {

enum class WsOpcode : std::uint8_t { Continuation = 0, Text = 1, Binary = 2, Close = 8, Ping = 9, Pong = 10 };

inline constexpr std::uint16_t kWsCloseProtocolError = 1002;
inline constexpr std::uint16_t kWsCloseBadPayload = 1007;
inline constexpr std::uint16_t kWsCloseNoStatus = 1005;  // a close frame without a code

struct WsEvent {
    enum class Kind {
        NeedMore,  // no whole frame is buffered
        Message,   // a whole text or binary message
        Ping,
        Pong,
        Close,     // the peer's close frame; code is its code, or kWsCloseNoStatus
        TooBig,    // a message over the reader's bound
        Fail,      // a frame against the protocol: close with code, why says what it was
    };
    Kind kind = Kind::NeedMore;
    bool text = false;
    std::string_view payload;  // valid until the reader is used again
    std::uint16_t code = 0;
    const char* why = "";
};

class WsReader {
public:
    explicit WsReader(std::size_t maxMessageBytes);

    // Where the next bytes from the socket go, and how many fit; then say how many came. Take
    // every event (next() until NeedMore) before reading again: the buffer holds at most one part
    // of a frame, and moves what it holds, so no payload seen before stays valid.
    char* space();
    std::size_t spaceSize() const { return buffer_.size() - end_; }
    void received(std::size_t count) { end_ += count; }

    // The next event from what is buffered. After TooBig or Fail the reader is of no more use.
    WsEvent next();

private:
    WsEvent failed(WsEvent::Kind kind, std::uint16_t code, const char* why);

    std::size_t maxMessage_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::string fragments_;  // a message that came in more than one frame, so far
    bool inFragments_ = false;
    bool fragmentsText_ = false;
};

// Appends one unmasked frame with its FIN bit set.
void appendWsFrame(std::string& out, WsOpcode opcode, std::string_view payload);
void appendWsClose(std::string& out, std::uint16_t code);

bool isValidUtf8(std::string_view text);

}  // namespace drelvan::net
