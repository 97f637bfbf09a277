// dNetworkManagerVersus.cpp: decoding of the versus byte messages the host relays from the other
// device into queued records.
#include <cstddef>

#include "host/VersusRecords.h"
#include "host/dNetworkManager.h"
#include "rules/dGamehandler.h"

namespace {

// Turns one raw message into at most one MessageStack record at the back of receivedMessages: the
// first byte picks the case, the bytes after it are the operands. The small helpers do the reading
// and range checks, so a message that is too short or fails a check is dropped before the queue or
// a flag changes. The same method keeps two flags that other code can poll: signedIn, and
// opponentInRoom, which 'f' and 'g' set and 'i' and 'j' clear.
constexpr int kKeyCount = 26;

// Byte i of the message as a signed value; callers check the length first.
int valueAt(const char* message, std::size_t i) { return static_cast<signed char>(message[i]); }

// The byte is a category code less kCategoryOffset. The offset is added back for this test alone;
// the record carries the byte as received.
bool isAgreedCategory(int value) {
    int category = value + versus::kCategoryOffset;
    return category >= CATEGORY_FOOD && category <= CATEGORY_FASHION;
}

bool isWordLetter(int value) { return value >= 'a' && value <= 'z'; }

}  // namespace

void dNetworkManager::ReceiveGooglePlayMsg(const char* message, std::size_t length) {
    if (!message || length == 0) return;
    auto queue = [this](MessageStack* record) { receivedMessages.pushBack(record); };
    switch (message[0]) {
        case 'a':
            if (length >= 2) signedIn = valueAt(message, 1) != 0;
            break;
        case 'b':
            queue(MessageStack::createWithStack(versus::kMatchReady));
            break;
        case 'c':
            queue(MessageStack::createWithStack(versus::kRecord201));
            break;
        case 'e':
            queue(MessageStack::createWithStack(versus::kRecord203));
            break;
        case 'f': {
            // The highest byte read below is number 4, so five bytes are needed.
            if (length < 5) break;
            int category = valueAt(message, 1);
            int letter = valueAt(message, 3);
            int index = valueAt(message, 4);
            // Bytes are read as signed, so an index byte of 200 arrives as -56 and the message is
            // dropped.
            if (!isAgreedCategory(category) || !isWordLetter(letter) || index < 0) break;
            queue(MessageStack::createWithStack(versus::kAgreement, category, valueAt(message, 2), letter,
                                                index));
            opponentInRoom = true;
            break;
        }
        case 'g':
            queue(MessageStack::createWithStack(versus::kRoundStart));
            opponentInRoom = true;
            break;
        case 'h': {
            if (length < 3) break;
            int key = valueAt(message, 1);
            // Keys run from 0 to 25: 26 is refused, and so is byte 255, which reads as -1.
            if (key < 0 || key >= kKeyCount) break;
            queue(MessageStack::createWithStack(versus::kOpponentKey, key, valueAt(message, 2)));
            break;
        }
        case 'i':
            // Records still waiting are dropped, so the reader meets the end of the match next and
            // not older moves.
            receivedMessages.clear();
            queue(MessageStack::createWithStack(versus::kOpponentWon));
            opponentInRoom = false;
            break;
        case 'j':
            receivedMessages.clear();
            queue(MessageStack::createWithStack(versus::kOpponentLeft));
            opponentInRoom = false;
            break;
        case 'k':
            receivedMessages.clear();
            queue(MessageStack::createWithStack(versus::kDefeat));
            break;
        case 'l':
            queue(MessageStack::createWithStack(versus::kMatchFailed));
            break;
        default:
            break;
    }
}
