/*
 * Turns the frames of one connection into calls on the lobby, first to get a seat and then on
 * behalf of that seat. A text frame is parsed and goes to first() while there is no seat, and to
 * control() once there is one; binary frames go to the seat's room through the lobby. The mutex
 * guards seat_, closing_, resuming_ and lastHeard_, and is released before every call into the
 * lobby. Once closing_ is set, later frames are dropped.
 */
#include "play/PlaySession.h"

#include "play/PlayLimits.h"
#include "proto/CloseCodes.h"
#include "proto/RelayFrame.h"

namespace drelvan::play {

PlaySession::PlaySession(Lobby& lobby, core::Scheduler& scheduler,
                         std::shared_ptr<net::PlayConnection> connection)
    : lobby_(lobby), scheduler_(scheduler), connection_(std::move(connection)) {}

// Must run after a shared_ptr owns the session, since weak_from_this() is empty inside the
// constructor. The timer holds only a weak pointer, so it does not keep an ended session alive.
void PlaySession::start() {
    lastHeard_ = scheduler_.now();
    helloTimer_ = scheduler_.after(kHelloTimeout, [weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            std::lock_guard lock(self->mutex_);
            // A resume still being looked for has no seat yet, so the time-out covers the search
            // too: with the resume sent at 4 s and no answer by 10 s, the connection is closed.
            if (!self->seat_ && !self->closing_) {
                self->closing_ = true;
                self->connection_->close(proto::kCloseHandshakeTimeout, "hello not finished in time");
            }
        }
    });
}

std::shared_ptr<Seat> PlaySession::seat() const {
    std::lock_guard lock(mutex_);
    return seat_;
}

// Only the first reason reaches the peer; once closing_ is set, further refusals do nothing.
void PlaySession::refuse(std::string reason) {
    std::lock_guard lock(mutex_);
    if (!closing_) {
        closing_ = true;
        connection_->close(proto::kClosePolicy, std::move(reason));
    }
}

void PlaySession::onText(std::string_view text) {
    bool resuming = false;
    {
        std::lock_guard lock(mutex_);
        lastHeard_ = scheduler_.now();
        if (closing_) {
            return;
        }
        resuming = resuming_;
    }
    const proto::ParsedControl parsed = proto::parseControl(text);
    if (!parsed.message) {
        refuse(parsed.error);
        return;
    }
    if (resuming) {
        // The seat is being looked for on the other processes: only heartbeats may come meanwhile.
        if (std::holds_alternative<proto::Ping>(*parsed.message)) {
            connection_->sendText(proto::pongMessage());
        } else {
            refuse("a message before the seat was resumed");
        }
        return;
    }
    if (!seat()) {
        first(*parsed.message);
    } else {
        control(*parsed.message);
    }
}

void PlaySession::first(const proto::ClientMessage& message) {
    if (const auto* hello = std::get_if<proto::Hello>(&message)) {
        std::shared_ptr<Seat> taken = lobby_.hello(*hello, connection_);
        std::lock_guard lock(mutex_);
        seat_ = std::move(taken);
        helloTimer_.cancel();
    } else if (const auto* resume = std::get_if<proto::Resume>(&message)) {
        {
            std::lock_guard lock(mutex_);
            // Set before the lobby is called, because the answer may come within that call; set
            // afterwards, it would overwrite the false from resumed() and leave the session
            // accepting nothing but pings.
            resuming_ = true;
        }
        // The callback owns the session, so a late answer still finds it after the connection has
        // ended.
        lobby_.resume(*resume, connection_, [self = shared_from_this()](std::shared_ptr<Seat> taken) {
            self->resumed(std::move(taken));
        });
    } else {
        refuse("a message before hello");
    }
}

void PlaySession::resumed(std::shared_ptr<Seat> taken) {
    if (!taken) {
        {
            std::lock_guard lock(mutex_);
            resuming_ = false;
        }
        refuse("resume of an unknown seat");
        return;
    }
    core::Clock::time_point lastHeard;
    {
        std::lock_guard lock(mutex_);
        resuming_ = false;
        // closing_ decides under the lock who gives the seat back: stored here, it is left to
        // onEnded(); if the session is already closing, taken has not been moved from and is
        // handed to the lobby below.
        if (!closing_) {
            seat_ = std::move(taken);
            helloTimer_.cancel();
            return;
        }
        lastHeard = lastHeard_;
    }
    // The connection ended while its seat was looked for: the seat is held as after any drop.
    lobby_.disconnected(taken, connection_.get(), false, lastHeard);
}

void PlaySession::control(const proto::ClientMessage& message) {
    const std::shared_ptr<Seat> current = seat();
    // std::visit needs an overload for each message type, so a new one does not compile until it
    // is handled here.
    struct Visitor {
        PlaySession& session;
        const std::shared_ptr<Seat>& seat;
        void operator()(const proto::Hello&) const { session.refuse("a second hello"); }
        void operator()(const proto::Resume&) const { session.refuse("a resume after hello"); }
        void operator()(const proto::Ping&) const { session.connection_->sendText(proto::pongMessage()); }
        void operator()(const proto::Quick&) const { session.lobby_.quick(seat); }
        void operator()(const proto::Invite&) const { session.lobby_.invite(seat); }
        void operator()(const proto::Cancel&) const { session.lobby_.cancel(seat); }
        void operator()(const proto::Join& join) const { session.lobby_.join(seat, join.code); }
        void operator()(const proto::Decline& decline) const { session.lobby_.decline(seat, decline.code); }
    };
    std::visit(Visitor{*this, current}, message);
}

void PlaySession::onBinary(std::string_view bytes) {
    std::shared_ptr<Seat> current;
    {
        std::lock_guard lock(mutex_);
        lastHeard_ = scheduler_.now();
        if (closing_) {
            return;
        }
        current = seat_;
    }
    // This also catches a relay frame sent while a resume is pending, as seat_ is set only when
    // the answer arrives.
    if (!current) {
        refuse("a relay frame before hello");
        return;
    }
    const std::optional<proto::ClientRelay> frame = proto::parseClientRelay(bytes);
    if (!frame) {
        refuse("a malformed relay frame");
        return;
    }
    const room::Room::Verdict verdict = lobby_.relay(current, *frame);
    if (!verdict.accepted) {
        refuse(verdict.reason);
    }
}

void PlaySession::onEnded(net::ConnectionEnd end, std::uint16_t code) {
    std::shared_ptr<Seat> current;
    core::Clock::time_point lastHeard;
    {
        std::lock_guard lock(mutex_);
        lastHeard = lastHeard_;
        helloTimer_.cancel();
        closing_ = true;
        // Moving the seat out means it is given back once. If a resume is still pending there is
        // nothing to move, and resumed() sees closing_ and returns the seat itself.
        current = std::move(seat_);
    }
    if (!current) {
        return;
    }
    // A clean close by the player, or one the server made for a bad input, leaves the room; a cut
    // connection, a server going away or a peer too slow to read keeps the seat for a resume.
    const bool leave = (end == net::ConnectionEnd::PeerClosed && code == proto::kCloseNormal) ||
                       (end == net::ConnectionEnd::ServerClosed && code != proto::kCloseGoingAway &&
                        code != proto::kCloseTooSlow);
    lobby_.disconnected(current, connection_.get(), leave, lastHeard);
}

}  // namespace drelvan::play
