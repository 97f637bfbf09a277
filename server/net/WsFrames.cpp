/*
 * Turns the byte stream of a WebSocket client into messages, pings, pongs and close requests, and
 * builds the unmasked frames sent back. Received bytes go where space() points, then next() takes
 * one event per call until it returns an empty one, meaning more bytes are needed. Both share one
 * buffer whose unread part lies between begin_ and end_, while fragmented messages gather in
 * fragments_. An event's payload is a view into one of these two, so it must be used or copied
 * before the reader is called again.
 */
#include "net/WsFrames.h"

#include <algorithm>
#include <cstring>

namespace drelvan::net {

namespace {

constexpr std::size_t kFirstBufferBytes = 512;  // an idle connection's pings need no more
// The longest header: 2 fixed bytes, 8 of extended length and 4 of mask.
constexpr std::size_t kMaxHeaderBytes = 14;
constexpr std::size_t kMaxControlPayload = 125;
constexpr std::size_t kLeastSpace = 256;

bool isKnownOpcode(unsigned opcode) { return opcode <= 2 || (opcode >= 8 && opcode <= 10); }

// The codes a peer may send: the registered ones that are not reserved for local use, and the
// ranges for libraries and applications.
bool isSendableCloseCode(std::uint16_t code) {
    // Leaves out 1004 to 1006 and 1015, which must not appear in a close frame, and the unassigned
    // 1016 to 2999.
    return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1014) || (code >= 3000 && code <= 4999);
}

}  // namespace

WsReader::WsReader(std::size_t maxMessageBytes) : maxMessage_(maxMessageBytes) {}

// Makes room behind the unread bytes. It may move or reallocate the buffer, so earlier pointers
// and payload views die here.
char* WsReader::space() {
    if (begin_ == end_) {
        begin_ = end_ = 0;
    }
    if (buffer_.empty()) {
        buffer_.resize(kFirstBufferBytes);
    }
    // Reclaims the consumed front before growing. With 512 bytes, begin_ 400 and end_ 500, only 12
    // are free; moving the 100 unread bytes down leaves 412.
    if (begin_ > 0 && buffer_.size() - end_ < kLeastSpace) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    // A frame longer than the buffer (a bound one: larger ones are refused at their header).
    if (end_ == buffer_.size()) {
        // The cap fits the largest accepted frame with room to spare, provided next() has first
        // taken out every complete frame.
        buffer_.resize(std::min(buffer_.size() * 2, maxMessage_ + kMaxHeaderBytes + kLeastSpace));
    }
    return buffer_.data() + end_;
}

// Drops all unread bytes and gathered fragments, since after a bad frame the start of the next one
// can't be relied on.
WsEvent WsReader::failed(WsEvent::Kind kind, std::uint16_t code, const char* why) {
    begin_ = end_;
    fragments_.clear();
    WsEvent event;
    event.kind = kind;
    event.code = code;
    event.why = why;
    return event;
}

WsEvent WsReader::next() {
    // While a message is still being gathered, fragments_ must survive between calls. Once it was
    // delivered, its bytes must go, or they would count against the next message's bound.
    if (!inFragments_ && !fragments_.empty()) {
        fragments_.clear();  // the message handed out last time
    }
    for (;;) {
        const std::size_t have = end_ - begin_;
        if (have < 2) {
            return {};
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(buffer_.data() + begin_);
        const bool fin = (bytes[0] & 0x80) != 0;
        const unsigned opcode = bytes[0] & 0x0F;
        const bool masked = (bytes[1] & 0x80) != 0;
        std::uint64_t length = bytes[1] & 0x7F;
        if ((bytes[0] & 0x70) != 0) {
            return failed(WsEvent::Kind::Fail, kWsCloseProtocolError, "a frame with reserved bits set");
        }
        if (!isKnownOpcode(opcode)) {
            return failed(WsEvent::Kind::Fail, kWsCloseProtocolError, "a frame of an unknown kind");
        }
        if (!masked) {
            return failed(WsEvent::Kind::Fail, kWsCloseProtocolError, "an unmasked frame from a client");
        }
        const bool control = opcode >= 8;
        // A length field of 126 or 127 also fails here, so control frames never reach the extended
        // lengths and may skip the message bound below.
        if (control && (!fin || length > kMaxControlPayload)) {
            return failed(WsEvent::Kind::Fail, kWsCloseProtocolError, "a fragmented or long control frame");
        }
        std::size_t header = 2;
        if (length == 126) {
            header = 4;
        } else if (length == 127) {
            header = 10;
        }
        // Waits for the mask as well, so the extended length bytes read below have surely arrived.
        if (have < header + 4) {
            return {};
        }
        if (length == 126) {
            length = (std::uint64_t{bytes[2]} << 8) | bytes[3];
            if (length < 126) {
                return failed(WsEvent::Kind::Fail, kWsCloseProtocolError,
                              "a length not in its shortest form");
            }
        } else if (length == 127) {
            if ((bytes[2] & 0x80) != 0) {
                return failed(WsEvent::Kind::Fail, kWsCloseProtocolError,
                              "a 64-bit length with its top bit set");
            }
            length = 0;
            for (int k = 2; k < 10; ++k) {
                length = (length << 8) | bytes[k];
            }
            // Up to 65535 the 16-bit form would have done.
            if (length <= 0xFFFF) {
                return failed(WsEvent::Kind::Fail, kWsCloseProtocolError,
                              "a length not in its shortest form");
            }
        }
        // Judged from the header alone, before the payload is buffered. With a bound of 1000 and
        // 900 bytes gathered, a frame of 100 passes and one of 101 is refused. It also keeps the
        // sum for total from overflowing.
        if (!control && length > maxMessage_ - std::min(maxMessage_, fragments_.size())) {
            return failed(WsEvent::Kind::TooBig, 0, "a message over the bound");
        }
        const std::size_t total = header + 4 + static_cast<std::size_t>(length);
        if (have < total) {
            return {};
        }
        const unsigned char* mask = bytes + header;
        char* payload = buffer_.data() + begin_ + header + 4;
        // Unmasks in place, and only once the frame is complete: a second pass over the same bytes
        // would mask them again.
        for (std::size_t k = 0; k < length; ++k) {
            payload[k] = static_cast<char>(static_cast<unsigned char>(payload[k]) ^ mask[k % 4]);
        }
        // The frame counts as consumed from here, but its bytes stay put until space() is called,
        // so data remains readable.
        begin_ += total;
        const std::string_view data(payload, static_cast<std::size_t>(length));

        WsEvent event;
        switch (static_cast<WsOpcode>(opcode)) {
            case WsOpcode::Ping:
                event.kind = WsEvent::Kind::Ping;
                event.payload = data;
                return event;
            case WsOpcode::Pong:
                event.kind = WsEvent::Kind::Pong;
                event.payload = data;
                return event;
            case WsOpcode::Close:
                // A close payload is either empty or starts with a two-byte code.
                if (data.size() == 1) {
                    return failed(WsEvent::Kind::Fail, kWsCloseProtocolError, "a close frame of one byte");
                }
                event.kind = WsEvent::Kind::Close;
                event.code = kWsCloseNoStatus;
                if (data.size() >= 2) {
                    // High byte first: 0x03 0xE8 gives 1000.
                    event.code = static_cast<std::uint16_t>((static_cast<unsigned char>(data[0]) << 8) |
                                                            static_cast<unsigned char>(data[1]));
                    if (!isSendableCloseCode(event.code)) {
                        return failed(WsEvent::Kind::Fail, kWsCloseProtocolError,
                                      "a close code no peer may send");
                    }
                    if (!isValidUtf8(data.substr(2))) {
                        return failed(WsEvent::Kind::Fail, kWsCloseBadPayload, "a close reason not in UTF-8");
                    }
                }
                return event;
            case WsOpcode::Continuation:
                if (!inFragments_) {
                    return failed(WsEvent::Kind::Fail, kWsCloseProtocolError, "a continuation of no message");
                }
                fragments_.append(data);
                break;
            case WsOpcode::Text:
            case WsOpcode::Binary:
                if (inFragments_) {
                    return failed(WsEvent::Kind::Fail, kWsCloseProtocolError, "a new message inside another");
                }
                if (!fin) {
                    inFragments_ = true;
                    // Continuation frames don't carry the type, so the first frame's is kept for
                    // the whole message.
                    fragmentsText_ = opcode == 1;
                    fragments_.assign(data);
                    continue;
                }
                event.text = opcode == 1;
                event.payload = data;
                break;
        }
        // A message in a single frame skips this and keeps its view into the buffer, without a
        // copy.
        if (inFragments_) {
            if (!fin) {
                continue;
            }
            inFragments_ = false;
            event.text = fragmentsText_;
            event.payload = fragments_;
        }
        // Checked on the joined message, because a character may be split between two fragments.
        if (event.text && !isValidUtf8(event.payload)) {
            return failed(WsEvent::Kind::Fail, kWsCloseBadPayload, "a text message not in UTF-8");
        }
        event.kind = WsEvent::Kind::Message;
        return event;
    }
}

// Appends one whole, final frame, so several can queue in the same string. The shortest length
// form is chosen: a text of 200 bytes starts 0x81, 126, 0, 200. Control payloads must already be
// within 125 bytes.
void appendWsFrame(std::string& out, WsOpcode opcode, std::string_view payload) {
    out.push_back(static_cast<char>(0x80 | static_cast<unsigned>(opcode)));
    const std::size_t size = payload.size();
    if (size < 126) {
        out.push_back(static_cast<char>(size));
    } else if (size <= 0xFFFF) {
        out.push_back(static_cast<char>(126));
        out.push_back(static_cast<char>(size >> 8));
        out.push_back(static_cast<char>(size & 0xFF));
    } else {
        out.push_back(static_cast<char>(127));
        for (int shift = 56; shift >= 0; shift -= 8) {
            out.push_back(static_cast<char>((static_cast<std::uint64_t>(size) >> shift) & 0xFF));
        }
    }
    out.append(payload);
}

void appendWsClose(std::string& out, std::uint16_t code) {
    // This code only stands for a missing one and may not be sent, so the frame goes out empty.
    if (code == kWsCloseNoStatus) {
        appendWsFrame(out, WsOpcode::Close, {});
        return;
    }
    const char payload[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    appendWsFrame(out, WsOpcode::Close, std::string_view(payload, 2));
}

// Each lead byte sets how many bytes follow and, where needed, a narrower range for the first of
// them. Empty text is valid.
bool isValidUtf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // 0xC0 and 0xC1 could only start overlong forms of ASCII, so they fall through to the
        // refusal, as do stray continuation bytes.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            if (c == 0xE0) low = 0xA0;   // no overlong forms
            if (c == 0xED) high = 0x9F;  // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;  // nothing past U+10FFFF
        } else {
            return false;
        }
        // The lead byte counts in n - i: with extra 2, three bytes must be left, or the character
        // is cut off.
        if (n - i <= extra) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            const unsigned char next = s[i + k];
            const unsigned char from = k == 1 ? low : 0x80;
            const unsigned char to = k == 1 ? high : 0xBF;
            if (next < from || next > to) {
                return false;
            }
        }
        i += extra + 1;
    }
    return true;
}

}  // namespace drelvan::net
