// The play socket's frames: what a client's frames read as, however the socket cuts them up; every
// frame the reader refuses, with the close code it gives; UTF-8; and the server's own frames read
// back once masked as a client's would be.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "net/WsFrames.h"
#include "proto/Limits.h"

namespace drelvan::net {
namespace {

using Kind = WsEvent::Kind;

// The top bit of a frame's first byte, joined with an opcode in the low four bits: kFin | kText is
// 0x81, a whole text message, and kText alone opens a fragmented one.
constexpr std::uint8_t kFin = 0x80;
constexpr std::uint8_t kText = 0x1;
constexpr std::uint8_t kBinary = 0x2;
constexpr std::uint8_t kContinuation = 0x0;
constexpr std::uint8_t kClose = 0x8;
constexpr std::uint8_t kPing = 0x9;
constexpr std::uint8_t kPong = 0xA;
// Four different bytes, so a payload unmasked from the wrong place in the key comes out wrong and
// the comparison fails.
constexpr std::array<std::uint8_t, 4> kKey = {0x37, 0xFA, 0x21, 0x3D};
// The bound readAll gives the reader unless told otherwise. It leaves room for payloads that need
// a 16-bit length, such as the one of 300 bytes, while a message of 1001 is refused.
constexpr std::size_t kBound = 1000;

// Writes the length in the shortest form that holds it, high byte first, with the mask bit on the
// first byte. A length of 5 takes one byte; 300 is 0x012C and becomes 126, 0x01, 0x2C; 70000
// becomes 127 and eight bytes.
void putLength(std::string& out, std::uint8_t maskBit, std::uint64_t length) {
    if (length < 126) {
        out.push_back(static_cast<char>(maskBit | length));
    } else if (length <= 0xFFFF) {
        out.push_back(static_cast<char>(maskBit | 126));
        out.push_back(static_cast<char>(length >> 8));
        out.push_back(static_cast<char>(length & 0xFF));
    } else {
        out.push_back(static_cast<char>(maskBit | 127));
        for (int shift = 56; shift >= 0; shift -= 8) {
            out.push_back(static_cast<char>((length >> shift) & 0xFF));
        }
    }
}

// A client's frame: first is the byte with FIN, the reserved bits and the opcode.
std::string frame(std::uint8_t first, std::string_view payload, bool masked = true) {
    std::string out(1, static_cast<char>(first));
    putLength(out, masked ? 0x80 : 0, payload.size());
    // An unmasked frame has no key at all, so the payload follows the length directly.
    if (!masked) {
        return out.append(payload);
    }
    out.append(kKey.begin(), kKey.end());
    for (std::size_t k = 0; k < payload.size(); ++k) {
        // The key repeats every four bytes, counted from the start of this frame's payload, so
        // each fragment begins again at the key's first byte.
        out.push_back(static_cast<char>(payload[k] ^ kKey[k % 4]));
    }
    return out;
}

// Only a header that declares a length, with its key and none of the payload.
std::string headerOnly(std::uint8_t first, std::uint64_t length) {
    std::string out(1, static_cast<char>(first));
    putLength(out, 0x80, length);
    return out.append(kKey.begin(), kKey.end());
}

// A header with its length in the 16-bit (126) or 64-bit (127) form, whatever the length needs, and
// its key.
std::string headerInForm(std::uint8_t first, std::uint8_t form, std::uint64_t length) {
    std::string out{static_cast<char>(first), static_cast<char>(0x80 | form)};
    // The first shift sets how many bytes follow: from 8 down gives two, from 56 down gives eight.
    for (int shift = form == 126 ? 8 : 56; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((length >> shift) & 0xFF));
    }
    return out.append(kKey.begin(), kKey.end());
}

// The declared length matches the payload, so the form is the only thing that can be wrong with
// the frame. With 126 bytes in the 16-bit form nothing is, and the reader must take it.
std::string frameInForm(std::uint8_t first, std::uint8_t form, std::string_view payload) {
    std::string out = headerInForm(first, form, payload.size());
    for (std::size_t k = 0; k < payload.size(); ++k) {
        out.push_back(static_cast<char>(payload[k] ^ kKey[k % 4]));
    }
    return out;
}

// The code goes high byte first, so 1000, which is 0x03E8, becomes the bytes 0x03 and 0xE8. The
// reason follows with nothing between.
std::string closePayload(std::uint16_t code, std::string_view reason = {}) {
    std::string out{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    return out.append(reason);
}

// A frame the server wrote, masked as a client masks it: the mask bit, a key after the length, and
// the payload XORed with it.
std::string maskServerFrame(std::string_view written) {
    const auto length = static_cast<std::uint8_t>(written[1]) & 0x7F;
    // The second byte tells how long the header is: 2 bytes in all for lengths up to 125, 4 for
    // the 16-bit form, 10 for the 64-bit form. A server frame of 126 bytes is 130 long, and 134
    // once the key is in.
    const std::size_t header = length == 126 ? 4 : length == 127 ? 10 : 2;
    std::string out(written.substr(0, header));
    out[1] = static_cast<char>(out[1] | 0x80);
    out.append(kKey.begin(), kKey.end());
    // The key index counts from the payload's start and not the frame's, as the reader will unmask
    // it.
    for (std::size_t k = header; k < written.size(); ++k) {
        out.push_back(static_cast<char>(written[k] ^ kKey[(k - header) % 4]));
    }
    return out;
}

// An event with its payload copied into a string, so it can be kept and compared after the reader
// has gone on to later bytes.
struct Seen {
    Kind kind;
    bool text = false;
    std::string payload;
    std::uint16_t code = 0;

    bool operator==(const Seen& other) const {
        return kind == other.kind && text == other.text && payload == other.payload && code == other.code;
    }
};

// GoogleTest prints a failed comparison through this. It gives only the payload's size, so a
// mismatch in a frame of 70000 bytes does not flood the output.
std::ostream& operator<<(std::ostream& out, const Seen& seen) {
    return out << "{kind " << static_cast<int>(seen.kind) << (seen.text ? " text" : "") << " code "
               << seen.code << " payload of " << seen.payload.size() << "}";
}

Seen message(std::string_view payload, bool text = true) {
    return {Kind::Message, text, std::string(payload), 0};
}
Seen ping(std::string_view payload) { return {Kind::Ping, false, std::string(payload), 0}; }
Seen pong(std::string_view payload) { return {Kind::Pong, false, std::string(payload), 0}; }
// The payload is left empty on purpose: a close event compares equal only if it carries the code
// without the reason, even when the frame had one, such as 1000 with "bye".
Seen closed(std::uint16_t code) { return {Kind::Close, false, {}, code}; }

// Feeds bytes in reads of at most `cuts[i]` bytes (the last one repeating), taking every event after
// each read as the socket session does, up to a refusal. Each read fits the room the reader offers,
// which must never be none while a frame is still coming.
std::vector<Seen> readAll(std::string_view bytes, std::vector<std::size_t> cuts, std::size_t bound = kBound) {
    WsReader reader(bound);
    std::vector<Seen> seen;
    std::size_t at = 0;
    for (std::size_t read = 0; at < bytes.size(); ++read) {
        // Asked for anew before each read, because the buffer grows and an earlier pointer or size
        // may no longer hold.
        char* space = reader.space();
        const std::size_t room = reader.spaceSize();
        EXPECT_GT(room, 0u) << "no room for the rest of a frame at byte " << at;
        if (room == 0) {
            break;
        }
        // Past the end of the list the last size goes on being used, so {5, 100} means one read of
        // at most 5 bytes and then reads of at most 100.
        const std::size_t cut = cuts[std::min(read, cuts.size() - 1)];
        const std::size_t count = std::min({cut, room, bytes.size() - at});
        std::memcpy(space, bytes.data() + at, count);
        at += count;
        reader.received(count);
        // One read can complete several frames or none, so events are taken until the reader asks
        // for more, and only then does the next read begin.
        for (WsEvent event = reader.next(); event.kind != Kind::NeedMore; event = reader.next()) {
            seen.push_back({event.kind, event.text, std::string(event.payload), event.code});
            // A refusal is the last event: the bytes after it are not fed, and the reader must
            // have nothing more to give. A close does not stop the loop, so a case may hold
            // several closes in a row.
            if (event.kind == Kind::TooBig || event.kind == Kind::Fail) {
                EXPECT_EQ(reader.next().kind, Kind::NeedMore) << "an event after a refusal";
                return seen;
            }
        }
    }
    return seen;
}

// The same events in the largest reads the reader offers, a byte at a time, in reads of three, and cut in two
// at every byte.
void expectAtEveryCut(std::string_view bytes, const std::vector<Seen>& expected, std::size_t bound = kBound) {
    // A cut as long as the whole input never limits a read, so the room the reader offers sets the
    // size.
    EXPECT_EQ(readAll(bytes, {bytes.size()}, bound), expected) << "in the largest reads";
    EXPECT_EQ(readAll(bytes, {1}, bound), expected) << "a byte at a time";
    EXPECT_EQ(readAll(bytes, {3}, bound), expected) << "in reads of three";
    if (bytes.size() > 2048) {
        return;  // every cut of a long frame is its reads of one and of three many times over
    }
    // Runs from 1 to one less than the length, so neither part is empty. The whole input is read
    // again for each cut, which is why long inputs stop above.
    for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
        EXPECT_EQ(readAll(bytes, {cut, bytes.size()}, bound), expected) << "cut at " << cut;
    }
}

struct WholeCase {
    const char* name;
    std::string bytes;
    std::vector<Seen> events;
};

TEST(WsReader, ReadsWholeFramesHoweverTheyAreCut) {
    const std::string wide(300, 'w');      // a 16-bit length
    const std::string widest(70000, 'x');  // a 64-bit length
    // Events come in the order in which they are complete. A ping between two fragments is given
    // at once while the message waits for its last fragment, so "he", a ping, "ll" and "o" give
    // the ping first and then "hello". UTF-8 is judged over the joined message, so a character may
    // be split between fragments.
    const std::vector<WholeCase> cases = {
        {"a text frame", frame(kFin | kText, "hello"), {message("hello")}},
        {"a binary frame",
         frame(kFin | kBinary, std::string("\0\xff\x80", 3)),
         {message(std::string("\0\xff\x80", 3), false)}},
        {"an empty text frame", frame(kFin | kText, ""), {message("")}},
        {"a text frame in UTF-8",
         frame(kFin | kText, "\xc3\xa9t\xc3\xa9 \xf0\x9f\x8e\xb2"),
         {message("\xc3\xa9t\xc3\xa9 \xf0\x9f\x8e\xb2")}},
        {"a 16-bit length", frame(kFin | kBinary, wide), {message(wide, false)}},
        {"the shortest 16-bit length",
         frameInForm(kFin | kBinary, 126, std::string(126, 's')),
         {message(std::string(126, 's'), false)}},
        {"several frames",
         frame(kFin | kText, "one") + frame(kFin | kPing, "p") + frame(kFin | kBinary, "two") +
             frame(kFin | kPong, "q") + frame(kFin | kClose, closePayload(1000, "bye")),
         {message("one"), ping("p"), message("two", false), pong("q"), closed(1000)}},
        {"fragments with a ping between them",
         frame(kText, "he") + frame(kFin | kPing, "are you there") + frame(kContinuation, "ll") +
             frame(kFin | kContinuation, "o"),
         {ping("are you there"), message("hello")}},
        {"a character cut between fragments",
         frame(kText, "\xc3") + frame(kFin | kContinuation, "\xa9"),
         {message("\xc3\xa9")}},
        {"fragmented binary with empty fragments",
         frame(kBinary, "") + frame(kContinuation, "ab") + frame(kFin | kContinuation, ""),
         {message("ab", false)}},
        {"two fragmented messages in a row",
         frame(kText, "a") + frame(kFin | kContinuation, "b") + frame(kBinary, "c") +
             frame(kFin | kContinuation, "d"),
         {message("ab"), message("cd", false)}},
        {"a ping of 125 bytes", frame(kFin | kPing, std::string(125, 'p')), {ping(std::string(125, 'p'))}},
        {"a close without a code", frame(kFin | kClose, ""), {closed(kWsCloseNoStatus)}},
        {"a close with a UTF-8 reason",
         frame(kFin | kClose, closePayload(1001, "\xc3\xa0 plus")),
         {closed(1001)}},
        {"the lowest and highest sendable codes",
         frame(kFin | kClose, closePayload(1003)) + frame(kFin | kClose, closePayload(1007)) +
             frame(kFin | kClose, closePayload(1014)) + frame(kFin | kClose, closePayload(3000)) +
             frame(kFin | kClose, closePayload(4999)),
         {closed(1003), closed(1007), closed(1014), closed(3000), closed(4999)}},
    };
    for (const WholeCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectAtEveryCut(c.bytes, c.events);
    }
    SCOPED_TRACE("a 64-bit length");
    // Kept out of the table because 70000 bytes are over kBound; here the bound is the payload's
    // own size, which also shows that a message exactly at the bound is taken.
    expectAtEveryCut(frame(kFin | kBinary, widest), {message(widest, false)}, widest.size());
}

// All the bytes go in with one call to received, and the events must then come from next() alone.
// The five frames give four events, since "b" and "c" are fragments of one message.
TEST(WsReader, GivesEveryFrameOfOneReadInOnePass) {
    const std::string bytes = frame(kFin | kText, "a") + frame(kFin | kPing, "") + frame(kText, "b") +
                              frame(kFin | kContinuation, "c") + frame(kFin | kBinary, "d");
    WsReader reader(kBound);
    char* space = reader.space();
    // The five frames are 34 bytes, four of 7 and an empty ping of 6, and must fit the room
    // offered at the start because they are copied in one piece.
    ASSERT_GE(reader.spaceSize(), bytes.size());
    std::memcpy(space, bytes.data(), bytes.size());
    reader.received(bytes.size());
    const std::vector<Seen> expected = {message("a"), ping(""), message("bc"), message("d", false)};
    for (const Seen& want : expected) {
        const WsEvent event = reader.next();
        EXPECT_EQ((Seen{event.kind, event.text, std::string(event.payload), event.code}), want);
    }
    EXPECT_EQ(reader.next().kind, Kind::NeedMore);
}

// What one refused input must give. A message over the bound has code 0, as the reader names a
// close code only for Kind::Fail.
struct RefusalCase {
    const char* name;
    std::string bytes;
    Kind kind;
    std::uint16_t code;
    // Stays 0 when the earlier frame only opens a fragmented message, because an unfinished
    // message gives no event.
    std::size_t before = 0;  // events the frames give ahead of the refusal
};

TEST(WsReader, RefusesFramesAgainstTheProtocolWithTheirCode) {
    const std::string atBound(kBound, 'b');
    // Some rows break two rules and so fix which one wins. A length of 0xFFFF in the 64-bit form
    // and a 64-bit length with its top bit set are both over the bound too, yet they must be
    // protocol errors and not TooBig.
    std::vector<RefusalCase> cases = {
        {"an unmasked frame", frame(kFin | kText, "hi", false), Kind::Fail, kWsCloseProtocolError},
        {"reserved bit 1", frame(kFin | 0x40 | kText, "hi"), Kind::Fail, kWsCloseProtocolError},
        {"reserved bit 2", frame(kFin | 0x20 | kText, "hi"), Kind::Fail, kWsCloseProtocolError},
        {"reserved bit 3", frame(kFin | 0x10 | kBinary, "hi"), Kind::Fail, kWsCloseProtocolError},
        {"opcode 3", frame(kFin | 0x3, "hi"), Kind::Fail, kWsCloseProtocolError},
        {"opcode 7", frame(kFin | 0x7, "hi"), Kind::Fail, kWsCloseProtocolError},
        {"opcode 11", frame(kFin | 0xB, ""), Kind::Fail, kWsCloseProtocolError},
        {"opcode 15", frame(kFin | 0xF, ""), Kind::Fail, kWsCloseProtocolError},
        {"a ping of 126 bytes", frame(kFin | kPing, std::string(126, 'p')), Kind::Fail,
         kWsCloseProtocolError},
        {"a close of 126 bytes", frame(kFin | kClose, closePayload(1000, std::string(124, 'r'))), Kind::Fail,
         kWsCloseProtocolError},
        {"a fragmented ping", frame(kPing, "p") + frame(kFin | kContinuation, "q"), Kind::Fail,
         kWsCloseProtocolError},
        {"a fragmented pong", frame(kPong, ""), Kind::Fail, kWsCloseProtocolError},
        {"a continuation of no message", frame(kFin | kContinuation, "x"), Kind::Fail, kWsCloseProtocolError},
        {"a continuation after a whole message", frame(kFin | kText, "") + frame(kFin | kContinuation, "x"),
         Kind::Fail, kWsCloseProtocolError, 1},
        {"a text message inside a fragmented one", frame(kText, "a") + frame(kFin | kText, "b"), Kind::Fail,
         kWsCloseProtocolError},
        {"a binary message inside a fragmented one", frame(kBinary, "a") + frame(kBinary, "b"), Kind::Fail,
         kWsCloseProtocolError},
        {"a close of one byte", frame(kFin | kClose, "\x03"), Kind::Fail, kWsCloseProtocolError},
        {"text not in UTF-8", frame(kFin | kText, "caf\xe9"), Kind::Fail, kWsCloseBadPayload},
        {"fragments not in UTF-8 together", frame(kText, "\xc3") + frame(kFin | kContinuation, "("),
         Kind::Fail, kWsCloseBadPayload},
        {"a fragmented message ending inside a character",
         frame(kText, "ok") + frame(kFin | kContinuation, "\xe2\x82"), Kind::Fail, kWsCloseBadPayload},
        {"a close reason not in UTF-8", frame(kFin | kClose, closePayload(1000, "\xed\xa0\x80")), Kind::Fail,
         kWsCloseBadPayload},
        {"a message one over the bound", frame(kFin | kBinary, atBound + "b"), Kind::TooBig, 0},
        {"fragments one over the bound", frame(kText, atBound) + frame(kFin | kContinuation, "b"),
         Kind::TooBig, 0},
        {"a first fragment over the bound", frame(kText, atBound + "b"), Kind::TooBig, 0},
        {"a 16-bit length over the bound, no payload sent", headerOnly(kFin | kBinary, 0xFFFF), Kind::TooBig,
         0},
        {"a 64-bit length of 2^40, no payload sent", headerOnly(kFin | kText, std::uint64_t{1} << 40),
         Kind::TooBig, 0},
        {"a 64-bit length with its top bit set", headerOnly(kFin | kBinary, ~std::uint64_t{0}), Kind::Fail,
         kWsCloseProtocolError},
        {"a 64-bit length of only its top bit", headerOnly(kFin | kText, std::uint64_t{1} << 63), Kind::Fail,
         kWsCloseProtocolError},
        {"an empty payload in the 16-bit form", frameInForm(kFin | kText, 126, ""), Kind::Fail,
         kWsCloseProtocolError},
        {"125 bytes in the 16-bit form", frameInForm(kFin | kBinary, 126, std::string(125, 'l')), Kind::Fail,
         kWsCloseProtocolError},
        {"an empty payload in the 64-bit form", frameInForm(kFin | kText, 127, ""), Kind::Fail,
         kWsCloseProtocolError},
        {"126 bytes in the 64-bit form", frameInForm(kFin | kBinary, 127, std::string(126, 'l')), Kind::Fail,
         kWsCloseProtocolError},
        {"a 16-bit length over the bound in the 64-bit form", headerInForm(kFin | kBinary, 127, 0xFFFF),
         Kind::Fail, kWsCloseProtocolError},
        {"a continuation in the 16-bit form", frame(kText, "a") + frameInForm(kFin | kContinuation, 126, "b"),
         Kind::Fail, kWsCloseProtocolError},
    };
    // Several of these sit right beside codes that the whole-frame test accepts: 1004 after 1003,
    // 1015 after 1014, 2999 before 3000 and 5000 after 4999. Moving a range's edge by one in the
    // reader breaks one test or the other.
    for (const int code : {0, 999, 1004, 1005, 1006, 1015, 1016, 2999, 5000, 65535}) {
        cases.push_back({"a close code no peer may send",
                         frame(kFin | kClose, closePayload(static_cast<std::uint16_t>(code))), Kind::Fail,
                         kWsCloseProtocolError});
    }
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // What follows a refusal in the same read is not read.
        const std::string bytes = c.bytes + frame(kFin | kText, "after");
        const std::vector<Seen> seen = readAll(bytes, {bytes.size()});
        // Stops the test on a wrong count, since the lines below take the last event and an empty
        // list has none.
        ASSERT_EQ(seen.size(), c.before + 1);
        EXPECT_EQ(seen.back().kind, c.kind);
        EXPECT_EQ(seen.back().code, c.code);
        // This run leaves out the frame that follows, so a case made of a header alone must be
        // refused from that header, without waiting for payload that never comes.
        EXPECT_EQ(readAll(c.bytes, {1}), seen) << "a byte at a time";
    }
}

// The buffer starts small and grows to what one frame at the bound needs, wherever that frame starts
// in it and however the socket cuts it.
TEST(WsReader, TakesAFrameAtTheBoundInAnyReads) {
    const std::size_t bound = proto::kMaxFrameBytes;
    std::string atBound(bound, '\0');
    for (std::size_t k = 0; k < bound; ++k) {
        // Because 7 is odd, the values repeat only every 256 bytes, so a payload that slipped by
        // fewer bytes than that would not compare equal.
        atBound[k] = static_cast<char>(k * 7);
    }
    for (const std::size_t before : {0u, 6u, 200u, 505u, 511u}) {
        std::string bytes;
        std::vector<Seen> expected;
        if (before > 0) {
            const std::string lead(before - 6, 'l');  // its header is 6 bytes
            bytes = frame(kFin | kBinary, lead);
            expected.push_back(message(lead, false));
        }
        // The same payload is sent twice, once whole and once as fragments of 10 bytes and the
        // rest, so the sum of the fragments is also exactly at the bound. The short text at the
        // end shows that the reader still finds the next frame's start.
        bytes += frame(kFin | kBinary, atBound) + frame(kBinary, atBound.substr(0, 10)) +
                 frame(kFin | kContinuation, atBound.substr(10)) + frame(kFin | kText, "end");
        expected.push_back(message(atBound, false));
        expected.push_back(message(atBound, false));
        expected.push_back(message("end"));
        for (const std::size_t reads : {std::size_t{1}, std::size_t{100}, std::size_t{256}, std::size_t{1000},
                                        bound + 8, bytes.size()}) {
            SCOPED_TRACE("after " + std::to_string(before) + " bytes in reads of " + std::to_string(reads));
            EXPECT_EQ(readAll(bytes, {reads}, bound), expected);
        }
    }
}

// The bound counts for messages and not for control frames: with a bound of 0 the reader must
// still take pings of 125 bytes, while the only message it may take is an empty one.
TEST(WsReader, SmallBoundsStillTakeControlFrames) {
    for (const std::size_t bound : {std::size_t{0}, std::size_t{1}, std::size_t{125}}) {
        SCOPED_TRACE("bound " + std::to_string(bound));
        std::string bytes;
        std::vector<Seen> expected;
        // Each round's ping has its own letter, so bytes left over from an earlier round would
        // show.
        for (int k = 0; k < 6; ++k) {
            bytes += frame(kFin | kPing, std::string(125, static_cast<char>('a' + k))) +
                     frame(kFin | kBinary, std::string(bound, 'm'));
            expected.push_back(ping(std::string(125, static_cast<char>('a' + k))));
            expected.push_back(message(std::string(bound, 'm'), false));
        }
        // At a bound of 125 the input is 6 times 262, or 1572 bytes, which is short enough for the
        // helper to try every cut.
        expectAtEveryCut(bytes, expected, bound);
        const std::vector<Seen> over = readAll(frame(kFin | kText, std::string(bound + 1, 't')), {1}, bound);
        ASSERT_EQ(over.size(), 1u);
        EXPECT_EQ(over[0].kind, Kind::TooBig);
    }
}

TEST(Utf8, ValidAndInvalidSequences) {
    // Most valid rows sit at the edge of a range, with invalid rows just past it: U+10FFFF is
    // accepted and U+110000 refused, and the code points on either side of the surrogates are
    // accepted while the surrogates are not.
    const struct {
        const char* name;
        std::string text;
        bool valid;
    } cases[] = {
        {"empty", "", true},
        {"ASCII with a NUL", std::string("a\0b", 3), true},
        {"two bytes, lowest and highest", "\xc2\x80\xdf\xbf", true},
        {"three bytes, lowest and highest", "\xe0\xa0\x80\xef\xbf\xbf", true},
        {"last before the surrogates and first after", "\xed\x9f\xbf\xee\x80\x80", true},
        {"four bytes, lowest and U+10FFFF", "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf", true},
        {"a lone continuation byte", "\x80", false},
        {"overlong two bytes", "\xc0\xaf", false},
        {"overlong two bytes of 0x7F", "\xc1\xbf", false},
        {"overlong three bytes", "\xe0\x9f\xbf", false},
        {"overlong four bytes", "\xf0\x8f\xbf\xbf", false},
        {"a high surrogate", "\xed\xa0\x80", false},
        {"a low surrogate", "\xed\xbf\xbf", false},
        {"U+110000", "\xf4\x90\x80\x80", false},
        {"a five-byte lead", "\xf8\x88\x80\x80\x80", false},
        {"0xFF", "\xff", false},
        {"a lead followed by ASCII", "\xc3(", false},
        {"a three-byte lead with a bad last byte", "\xe2\x82(", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.name;
    }
    // Cut short inside a longer text, so the byte after the view would complete the character.
    for (const std::string_view whole : {"a\xc3\xa9", "a\xe2\x82\xac", "a\xf0\x9f\x8e\xb2"}) {
        EXPECT_TRUE(isValidUtf8(whole));
        // Starts at 2, the "a" and the lead byte, because a cut at 1 would leave just the "a",
        // which is valid. The 4-byte character is thus tried with one, two and three of its bytes.
        for (std::size_t size = 2; size < whole.size(); ++size) {
            EXPECT_FALSE(isValidUtf8(whole.substr(0, size)))
                << whole.size() - 1 << "-byte character cut at " << size;
        }
    }
}

TEST(WsWriter, FramesReadBackThroughTheReader) {
    // The sizes lie on both sides of each change of header: 125 and 126 bytes take 2 and 4, and
    // 65535 and 65536 take 4 and 10. None of them counts a key, since the server's frames are not
    // masked.
    const struct {
        WsOpcode opcode;
        std::size_t size;
        std::size_t header;
    } cases[] = {
        {WsOpcode::Text, 0, 2},       {WsOpcode::Binary, 125, 2},    {WsOpcode::Text, 126, 4},
        {WsOpcode::Binary, 65535, 4}, {WsOpcode::Binary, 65536, 10}, {WsOpcode::Ping, 125, 2},
        {WsOpcode::Pong, 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("a frame of " + std::to_string(c.size) + " bytes");
        std::string payload(c.size, '\0');
        for (std::size_t k = 0; k < c.size; ++k) {
            payload[k] = static_cast<char>('a' + k % 26);
        }
        // Text already in the buffer must stay in front, as appendWsFrame adds to the string and
        // does not replace it.
        std::string out = "kept";
        appendWsFrame(out, c.opcode, payload);
        ASSERT_EQ(out.size(), 4 + c.header + c.size);
        EXPECT_EQ(out.substr(0, 4), "kept");
        // FIN is set and the reserved bits are clear, so each call writes one whole, unfragmented
        // frame: a binary one starts with 0x82.
        EXPECT_EQ(static_cast<std::uint8_t>(out[4]), 0x80 | static_cast<unsigned>(c.opcode));
        // The first four bytes are "kept" and are cut off before masking. The bound is 65536 so
        // that the largest case just fits.
        const std::vector<Seen> seen =
            readAll(maskServerFrame(std::string_view(out).substr(4)), {4096}, 65536);
        ASSERT_EQ(seen.size(), 1u);
        // Text and binary frames both read as Message; the text flag in the comparison below tells
        // them apart.
        const Kind kind = c.opcode == WsOpcode::Ping   ? Kind::Ping
                          : c.opcode == WsOpcode::Pong ? Kind::Pong
                                                       : Kind::Message;
        EXPECT_EQ(seen[0], (Seen{kind, c.opcode == WsOpcode::Text, payload, 0}));
    }
}

TEST(WsWriter, ClosesCarryTheirCodeOrNone) {
    for (const std::uint16_t code : {std::uint16_t{1000}, std::uint16_t{1008}, std::uint16_t{4001}}) {
        std::string out;
        appendWsClose(out, code);
        // Two bytes of header and two of code, with no reason.
        EXPECT_EQ(out.size(), 4u);
        // Masking adds a key of four bytes, so one read can take the whole frame.
        EXPECT_EQ(readAll(maskServerFrame(out), {out.size() + 4}), std::vector<Seen>{closed(code)}) << code;
    }
    std::string none;
    // This code stands for a close that carries none, so it must not be written out: the frame is
    // only 0x88 and a length of zero, and it reads back as the same code.
    appendWsClose(none, kWsCloseNoStatus);
    // The length is given because the second byte is a NUL, where a plain literal would end.
    EXPECT_EQ(none, std::string("\x88\x00", 2));
    EXPECT_EQ(readAll(maskServerFrame(none), {6}), std::vector<Seen>{closed(kWsCloseNoStatus)});
}

}  // namespace
}  // namespace drelvan::net
