// Control.h: the JSON control messages of the play socket, one object a text frame, its type in "t".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace drelvan::proto {

struct Hello {
    std::string name;  // cut to 255 bytes
    std::string nation;
    std::int32_t wins = 0;
    std::int32_t losses = 0;
    std::optional<std::string> token;
};
struct Quick {};
struct Invite {};
struct Join {
    std::string code;  // upper-cased; may still name no invitation
};
struct Decline {
    std::string code;
};
struct Cancel {};
struct Resume {
    std::string seat;
    std::string room;
    std::uint32_t last = 0;
};
struct Ping {};

using ClientMessage = std::variant<Hello, Quick, Invite, Join, Decline, Cancel, Resume, Ping>;

struct ParsedControl {
    std::optional<ClientMessage> message;
    std::string error;  // why there is no message: malformed JSON, an unknown type, a bad field
};

ParsedControl parseControl(std::string_view text);

// Server to client.
std::string welcomeMessage(std::string_view seat);
std::string queuedMessage();
std::string invitedMessage(std::string_view code, int expiresSeconds);
std::string declinedMessage();
std::string expiredMessage();
std::string matchedMessage(std::string_view room);
// got: the last of the client's own relay sequence numbers the room has taken.
std::string resumedMessage(std::string_view room, std::uint32_t got);
std::string pongMessage();
std::string errorMessage(std::string_view error, std::string_view message);

}  // namespace drelvan::proto
