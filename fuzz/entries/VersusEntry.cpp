// VersusEntry.cpp: byte messages from the other device, as the host relays them, and the word load
// that an agreement message leads to.
#include "FuzzEntries.h"
#include "data/dDataManager.h"
#include "host/DrelVanCallbacks.h"
#include "host/dNetworkManager.h"
#include "rules/dGamehandler.h"
#include "versus/VersusLayout.h"

namespace fuzz {

// The input is a run of messages, each a length byte and that many bytes (cut at the input's end).
int versusMessage(const std::uint8_t* data, std::size_t size) {
    prepare();
    dNetworkManager* net = dNetworkManager::SharedInstance();
    std::size_t at = 0;
    while (at < size) {
        std::size_t length = data[at++];
        if (length > size - at) length = size - at;
        DrelVanCallbacks::doneGooPlayMessage(reinterpret_cast<const char*>(data + at), length);
        at += length;
    }
    for (std::size_t i = 0; i < net->receivedMessages.size(); ++i) {
        const MessageStack* record = net->receivedMessages.at(i);
        if (record->kind != versus::kAgreement) continue;
        dGamehandler::SharedInstance()->category = record->value1 + versus::kCategoryOffset;
        net->wordLetter = static_cast<char>(record->value3);
        net->wordIndex = record->value4;
        dDataManager::SharedInstance()->loadMultiQuestion();
    }
    dNetworkManager::resetSharedInstance();
    settle();
    return 0;
}

}  // namespace fuzz
