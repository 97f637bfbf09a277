// HostTextEntry.cpp: the texts and numbers the host reports through its callbacks (nation and
// language, app version, the opponent's name, nation and record, acknowledgements), then what the
// screens read back from them.
#include <algorithm>
#include <cstring>

#include "FuzzEntries.h"
#include "host/DrelVanCallbacks.h"
#include "host/dNetworkManager.h"
#include "versus/NationFlag.h"

namespace fuzz {
namespace {

int intOf(const std::string& field) {
    int value = 0;
    std::memcpy(&value, field.data(), std::min(field.size(), sizeof value));
    return value;
}

}  // namespace

// The input is callbacks separated by line breaks: a first byte choosing the callback, then its
// arguments separated by tab characters.
int hostText(const std::uint8_t* data, std::size_t size) {
    prepare();
    const std::string input = text(data, size);
    std::size_t start = 0;
    while (start < input.size()) {
        std::size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        const std::string line = input.substr(start + 1, end - start - (end > start ? 1 : 0));
        const unsigned choice = static_cast<unsigned char>(input[start]) % 7;
        start = end + 1;
        const std::size_t tab = line.find('\t');
        const std::string first = line.substr(0, tab);
        const std::string second = tab == std::string::npos ? std::string() : line.substr(tab + 1);
        switch (choice) {
            case 0:
                DrelVanCallbacks::setCountryLang(first, intOf(second));
                break;
            case 1:
                DrelVanCallbacks::doneAppVersion(first, second);
                break;
            case 2:
                DrelVanCallbacks::doneGooPlayOtherName(line.data(), line.size());
                break;
            case 3:
                DrelVanCallbacks::doneGooPlayEnemyNation(line.data(), line.size());
                break;
            case 4:
                DrelVanCallbacks::doneGooPlayEnemyWinLose(intOf(first), intOf(second));
                break;
            case 5:
                DrelVanCallbacks::doneGooPlaySendMsg(intOf(line));
                break;
            default:
                DrelVanCallbacks::doneLoginCode(!line.empty());
                break;
        }
    }
    dNetworkManager* net = dNetworkManager::SharedInstance();
    std::size_t total = std::strlen(net->nationText()) + std::strlen(net->opponentNationText()) +
                        std::strlen(net->versionCodeText()) + versus::flagFileFor(net->nationText()).size() +
                        versus::flagFileFor(net->opponentNationText()).size();
    for (int i = -1; i <= 2 * dNetworkManager::kNoticeCount; ++i) total += std::strlen(net->getNotice(i));
    volatile std::size_t read = total;
    (void)read;
    dNetworkManager::resetSharedInstance();
    settle();
    return 0;
}

}  // namespace fuzz
