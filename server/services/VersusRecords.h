// VersusRecords.h: what the rooms tell the services when a relayed versus round ends.
#pragma once

#include <optional>
#include <string>

#include "store/Store.h"

namespace services {

/**
 * The room resolves each seat's services token once (at hello) and reports every finished round.
 * Both calls block on the store: call them off the network thread.
 */
class VersusRecords {
public:
    virtual ~VersusRecords() = default;
    /** The signed-in player of a hello's token, or none (a guest, the bot, an unknown token). */
    virtual std::optional<store::PlayerId> playerForToken(const std::string& token) = 0;
    /** A round ended with a winner and a loser; a guest side is empty. Draws are not reported. */
    virtual void roundEnded(std::optional<store::PlayerId> winner, std::optional<store::PlayerId> loser) = 0;
};

}  // namespace services
