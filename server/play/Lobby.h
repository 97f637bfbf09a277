// Lobby.h: the seats of this process and what happens to them: hello and resume, quick match,
// invitations, rooms (with a person or the bot), drops and leaves. Sessions call it; the matchmaker
// calls back into it when players are paired.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "bus/Bus.h"
#include "core/Scheduler.h"
#include "match/Matchmaker.h"
#include "net/PlaySocket.h"
#include "play/RoomInputs.h"
#include "play/Seat.h"
#include "proto/Control.h"
#include "room/Bot.h"
#include "room/Room.h"
#include "room/VersusResults.h"
#include "room/WordBank.h"

namespace drelvan::play {

struct LobbyConfig {
    bool bot = true;
    core::Duration botAfter = std::chrono::seconds(5);
    core::Duration inviteLifetime = match::kInviteLifetime;
    room::BotPace botPace;
};

class Lobby final : public match::MatchEvents {
public:
    Lobby(core::Scheduler& scheduler, bus::Bus& bus, const room::WordBank& words,
          const room::VersusResults& results, LobbyConfig config);
    ~Lobby() override;

    std::shared_ptr<Seat> hello(const proto::Hello& hello,
                                const std::shared_ptr<net::PlayConnection>& connection);
    // Answers the seat taken back, or null when no held seat has that secret and room. With a
    // shared bus the seat may be one of another process, and the answer comes later.
    void resume(const proto::Resume& resume, const std::shared_ptr<net::PlayConnection>& connection,
                std::function<void(std::shared_ptr<Seat>)> done);

    void quick(const std::shared_ptr<Seat>& seat);
    void invite(const std::shared_ptr<Seat>& seat);
    void cancel(const std::shared_ptr<Seat>& seat);
    void join(const std::shared_ptr<Seat>& seat, const std::string& code);
    void decline(const std::shared_ptr<Seat>& seat, const std::string& code);
    room::Room::Verdict relay(const std::shared_ptr<Seat>& seat, const proto::ClientRelay& frame);
    // The connection ended; leave: on purpose (the room hears 'j' at once), else lost (held).
    void disconnected(const std::shared_ptr<Seat>& seat, const net::PlayConnection* connection, bool leave,
                      core::Clock::time_point lastHeard);

    void paired(const bus::Ticket& first, const bus::Ticket& second) override;
    void botWanted(const bus::Ticket& waiting) override;
    void inviteExpired(const bus::Ticket& owner) override;
    void inviteDeclined(const bus::Ticket& owner) override;

    std::size_t seats() const;
    std::size_t rooms() const;

private:
    // A copy taken under the lobby's lock, so each seat's own lock is taken without it.
    std::vector<std::shared_ptr<Seat>> seatsHere() const;
    // The waiting player of another process that a new room asked to seat.
    struct Seating {
        std::string node;
        std::string player;
    };
    // A room run by this process, and what it knows of seats served elsewhere.
    struct Hosted {
        std::shared_ptr<room::Room> room;
        std::shared_ptr<RoomInputs> inputs;
        std::array<bool, 2> remote{};                    // served through its input stream
        std::array<core::Clock::time_point, 2> heard{};  // the last word from its process
        std::optional<Seating> seating;                  // until the waiting player's process answers
    };

    std::shared_ptr<Seat> localResume(const proto::Resume& resume,
                                      const std::shared_ptr<net::PlayConnection>& connection);
    void sharedResume(const proto::Resume& resume, const std::shared_ptr<net::PlayConnection>& connection,
                      std::function<void(std::shared_ptr<Seat>)> done);
    void resumeFound(const proto::Resume& resume, const std::shared_ptr<net::PlayConnection>& connection,
                     const bus::RoomDirectory::FoundSeat& found,
                     std::function<void(std::shared_ptr<Seat>)> done);
    void pairAcross(const bus::Ticket& waiting, const bus::Ticket& arriving);
    // The seat's frames go to the room through its input stream.
    void seatRemote(Seat& seat, const std::string& room, int index);
    // Its client hears `first` (matched or resumed), then the room's frames after `after`.
    void serveSeat(Seat& seat, std::uint32_t after, std::string first);
    void onMail(const std::string& text);
    // This process was taken for gone: the rooms others took over meanwhile are given up here.
    void onLapse();
    void giveUp(const std::string& room);
    void tick();
    void checkRemoteSeats();
    void checkHostedSeats();
    void rebuild(const std::string& room, const bus::RoomDirectory::RoomRecord& record,
                 std::function<void()> then);
    void host(const std::shared_ptr<room::Room>& room, std::array<bool, 2> remote);
    room::RoomContext roomContext(bool journal, const std::string& seed);
    void recordSeat(const Seat& seat, const std::string& room, int index);
    std::shared_ptr<Seat> find(const std::string& player) const;
    void forget(Seat& seat);
    void holdSeat(const std::shared_ptr<Seat>& seat);
    bus::Ticket ticketOf(const Seat& seat) const;
    // A seat whose room ended goes back to the lobby; false while its room is still on.
    bool leaveEndedRoom(Seat& seat);
    bool refuseBusy(Seat& seat);
    // Journaled with a shared bus, its record naming the bot's seat if one is the bot.
    std::shared_ptr<room::Room> openRoom(std::array<room::SeatProfile, 2> profiles);
    void seatInRoom(Seat& seat, const std::shared_ptr<room::Room>& room, int index);
    void roomClosed(const std::string& id);
    static void tell(Seat& seat, std::string text);
    static void unknownCode(Seat& seat);

    core::Scheduler& scheduler_;
    bus::Bus& bus_;
    const room::WordBank& words_;
    const room::VersusResults& results_;
    LobbyConfig config_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<Seat>> bySecret_;
    std::unordered_map<std::string, std::shared_ptr<Seat>> byPlayer_;
    std::unordered_map<std::string, std::shared_ptr<room::Room>> rooms_;
    std::unordered_map<std::string, Hosted> hosted_;  // the journaled ones, with a shared bus (the bot's too)
    std::unordered_map<std::string, std::shared_ptr<room::Bot>> bots_;
    match::Matchmaker matchmaker_;
    bus::RoomDirectory* directory_;
    core::TimerHandle ticker_;
};

}  // namespace drelvan::play
