/*
 * Pairs players through the queue and the invitation board of the bus, which do the deciding; this
 * code turns their answers into the caller's answer and a MatchEvents call. The work goes on in
 * callbacks that hold `this`, so the matchmaker has to outlive the bus operations and timers it
 * started. Tickets and codes are copied into those callbacks because the caller's references may
 * end earlier. Timers are not cancelled: one that fires tries to take its entry out and acts only
 * if the entry was still there.
 */
#include "match/Matchmaker.h"

#include "core/Secrets.h"
#include "proto/Limits.h"

namespace drelvan::match {

Matchmaker::Matchmaker(bus::Bus& bus, core::Scheduler& scheduler, MatchConfig config, MatchEvents& events)
    : bus_(bus), scheduler_(scheduler), config_(config), events_(events) {}

int Matchmaker::inviteSeconds() const {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(config_.inviteLifetime).count());
}

void Matchmaker::quick(const bus::Ticket& ticket, bus::Answer<bool> queued) {
    bus_.queue().join(ticket, [this, ticket, queued = std::move(queued)](std::optional<bus::Ticket> partner) {
        if (partner) {
            // The arriving player gets its answer before the event, so it knows it was not queued
            // when the pairing is told.
            queued(false);
            events_.paired(*partner, ticket);
            return;
        }
        queued(true);
        if (!config_.bot) {
            return;
        }
        scheduler_.after(config_.botAfter, [this, ticket] {
            // Leaving the queue is the atomic step: only a player still waiting gets the bot.
            bus_.queue().leave(ticket.player, [this, ticket](bool wasWaiting) {
                if (wasWaiting) {
                    events_.botWanted(ticket);
                }
            });
        });
    });
}

void Matchmaker::cancelQuick(const std::string& player) {
    bus_.queue().leave(player, [](bool) {});
}

void Matchmaker::invite(const bus::Ticket& owner, bus::Answer<std::optional<std::string>> code) {
    tryCode(owner, kCodeAttempts, std::move(code));
}

void Matchmaker::tryCode(const bus::Ticket& owner, int attemptsLeft,
                         bus::Answer<std::optional<std::string>> done) {
    // Each refused code costs one attempt: from kCodeAttempts, 8, eight refusals in a row bring
    // the count to 0 and the owner gets no code.
    if (attemptsLeft == 0) {
        done(std::nullopt);
        return;
    }
    std::string code = core::randomFrom(proto::kInviteCodeAlphabet, proto::kInviteCodeLength);
    bus_.invites().create(code, owner, config_.inviteLifetime,
                          [this, owner, attemptsLeft, code, done = std::move(done)](bool created) mutable {
                              if (!created) {
                                  tryCode(owner, attemptsLeft - 1, std::move(done));
                                  return;
                              }
                              // The lifetime starts once the board has accepted the code. An
                              // invitation already gone when the timer fires ends without an
                              // event.
                              scheduler_.after(config_.inviteLifetime, [this, owner, code] {
                                  bus_.invites().withdraw(code, owner.player, [this, owner](bool wasThere) {
                                      if (wasThere) {
                                          events_.inviteExpired(owner);
                                      }
                                  });
                              });
                              done(code);
                          });
}

void Matchmaker::withdraw(const std::string& code, const std::string& owner) {
    bus_.invites().withdraw(code, owner, [](bool) {});
}

void Matchmaker::join(const bus::Ticket& ticket, const std::string& code, bus::Answer<Join> done) {
    bus_.invites().take(code, ticket.player,
                        [this, ticket, done = std::move(done)](bus::InviteBoard::Taken taken) {
                            if (taken.own) {
                                done(Join::Own);
                            } else if (!taken.owner) {
                                done(Join::Unknown);
                            } else {
                                // The same order as in quick(): the answer first, then the event.
                                done(Join::Paired);
                                events_.paired(*taken.owner, ticket);
                            }
                        });
}

// Goes through the same take() as join(), so joining and declining compete for one entry. Without
// an owner in the result there is no event and the answer is false.
void Matchmaker::decline(const std::string& player, const std::string& code, bus::Answer<bool> done) {
    bus_.invites().take(code, player, [this, done = std::move(done)](bus::InviteBoard::Taken taken) {
        if (taken.owner) {
            events_.inviteDeclined(*taken.owner);
        }
        done(taken.owner.has_value());
    });
}

}  // namespace drelvan::match
