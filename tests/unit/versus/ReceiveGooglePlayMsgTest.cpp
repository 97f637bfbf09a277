// ReceiveGooglePlayMsgTest.cpp: decoding of the relayed versus byte messages: the records queued,
// the flags set, the queue emptied, and malformed or unknown messages left without effect.
#include <string>
#include <vector>

#include "../host/HostTestFixture.h"
#include "host/DrelVanCallbacks.h"

namespace {

// Each test passes raw bytes through the host callback, then reads the bridge's message queue and
// its opponentInRoom and signedIn flags. Queued records are copied into plain values so that a
// whole queue can be compared at once. Queue and flags carry over from one message to the next
// within a test, so the order of sends matters.
struct Record {
    int kind, value1, value2, value3, value4;
    bool operator==(const Record& o) const {
        return kind == o.kind && value1 == o.value1 && value2 == o.value2 && value3 == o.value3 &&
               value4 == o.value4;
    }
};

// Appending one char at a time keeps zero bytes, where building from a C string would stop at the
// first; -1 becomes the byte 0xFF.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

class VersusMessages : public HostTest {
protected:
    void send(const std::string& message) {
        DrelVanCallbacks::doneGooPlayMessage(message.data(), message.size());
    }
    std::vector<Record> queued() const {
        std::vector<Record> out;
        for (MessageStack* r : bridge()->receivedMessages)
            out.push_back({r->kind, r->value1, r->value2, r->value3, r->value4});
        return out;
    }
};

}  // namespace

TEST_F(VersusMessages, EachKnownLetterQueuesItsRecordWithItsValues) {
    struct Case {
        std::string message;
        Record record;
    };
    // In an 'f' message the letter is stored as its character code, so 'q' gives 113, and the
    // third byte keeps its sign, so -1 stays -1. The 99, 99 tail must be ignored.
    const std::vector<Case> cases = {
        {"b", {200, 0, 0, 0, 0}},
        {"c", {201, 0, 0, 0, 0}},
        {"e", {203, 0, 0, 0, 0}},
        {bytes({'f', 22, 0, 'q', 17}), {212, 22, 0, 113, 17}},
        {bytes({'f', 20, 1, 'a', 127, 99, 99}), {212, 20, 1, 97, 127}},
        {bytes({'f', 25, -1, 'z', 0}), {212, 25, -1, 122, 0}},
        {"g", {205, 0, 0, 0, 0}},
        {bytes({'h', 4, 1}), {206, 4, 1, 0, 0}},
        {bytes({'h', 25, 0}), {206, 25, 0, 0, 0}},
        {"l", {211, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        bridge()->receivedMessages.clear();
        send(c.message);
        EXPECT_EQ(queued(), std::vector<Record>{c.record}) << "message of kind " << c.message[0];
    }
    // Draining releases what the pool holds, so the record left from "l" survives only if the
    // queue has its own reference.
    eng::AutoreleasePool::instance().drain();
    EXPECT_EQ(bridge()->receivedMessages.size(), 1u) << "the queue keeps its records alive";
}

TEST_F(VersusMessages, RecordsQueueInArrivalOrder) {
    send("b");
    send(bytes({'f', 22, 0, 'q', 17}));
    send("g");
    send(bytes({'h', 4, 1}));
    send(bytes({'h', 7, 0}));
    std::vector<int> kinds;
    for (const Record& r : queued()) kinds.push_back(r.kind);
    EXPECT_EQ(kinds, (std::vector<int>{200, 212, 205, 206, 206}));
    EXPECT_TRUE(bridge()->opponentInRoom);
}

TEST_F(VersusMessages, OpponentWonLeftAndDefeatEmptyTheQueueFirst) {
    struct Case {
        char letter;
        int kind;
        bool inRoomAfter;
    };
    // Row order matters: 'j' leaves opponentInRoom false, so the true expected for 'k' must be set
    // again by that pass's own messages. Two records are queued before each letter, so a final
    // count of one shows they were dropped.
    for (const Case& c : {Case{'i', 208, false}, Case{'j', 209, false}, Case{'k', 210, true}}) {
        bridge()->receivedMessages.clear();
        send("g");
        send(bytes({'h', 4, 1}));
        send(std::string(1, c.letter));
        ASSERT_EQ(queued().size(), 1u) << c.letter;
        EXPECT_EQ(queued()[0].kind, c.kind);
        EXPECT_EQ(bridge()->opponentInRoom, c.inRoomAfter) << c.letter;
    }
}

TEST_F(VersusMessages, SignInStateFollowsTheSecondByteOfA) {
    send(bytes({'a', 1}));
    EXPECT_TRUE(bridge()->signedIn);
    send(bytes({'a', 0}));
    EXPECT_FALSE(bridge()->signedIn);
    // A negative byte counts as signed in too, so the test is for nonzero, not for 1 or a positive
    // value.
    send(bytes({'a', -5}));
    EXPECT_TRUE(bridge()->signedIn);
    send("a");
    EXPECT_TRUE(bridge()->signedIn) << "an 'a' without its byte changes nothing";
    EXPECT_TRUE(queued().empty());
}

TEST_F(VersusMessages, MalformedAndUnknownMessagesChangeNothing) {
    const std::vector<std::string> ignored = {
        "",
        "d",
        "m",
        "B",
        "G",
        "zzz",
        bytes({0}),
        bytes({-1, 5}),
        "f",
        bytes({'f', 22, 0, 'q'}),        // no word index
        bytes({'f', 19, 0, 'q', 17}),    // category 99
        bytes({'f', 26, 0, 'q', 17}),    // category 106 is no agreed category
        bytes({'f', -128, 0, 'q', 17}),  // far out
        bytes({'f', 22, 0, 'Q', 17}),    // upper-case letter
        bytes({'f', 22, 0, 0, 17}),      // no letter
        bytes({'f', 22, 0, '/', 17}),    // not a letter
        bytes({'f', 22, 0, 'q', -1}),    // negative index
        "h",
        bytes({'h', 4}),      // no hit flag
        bytes({'h', 26, 1}),  // key past 'z'
        bytes({'h', -1, 0}),  // negative key
    };
    // Nothing is reset between messages, so one that takes effect can also fail the checks of
    // those after it; read the first failure first.
    for (const std::string& message : ignored) {
        send(message);
        EXPECT_TRUE(queued().empty()) << "message of " << message.size() << " bytes";
        EXPECT_FALSE(bridge()->opponentInRoom);
        EXPECT_FALSE(bridge()->signedIn);
    }
    // The length is nonzero here, so a check for an empty message alone would go on to read
    // through null.
    DrelVanCallbacks::doneGooPlayMessage(nullptr, 5);
    EXPECT_TRUE(queued().empty());
}

TEST_F(VersusMessages, AMessageLongerThanTheBufferIsDecodedFromWhatWasKept) {
    // The message is 103 bytes, but the three that matter come first, so losing the tail still
    // leaves key 3 and hit flag 1.
    std::string longKey = bytes({'h', 3, 1}) + std::string(100, 'x');
    send(longKey);
    EXPECT_EQ(queued(), (std::vector<Record>{{206, 3, 1, 0, 0}}));
}
