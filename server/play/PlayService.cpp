#include "play/PlayService.h"

#include "core/Log.h"
#include "core/Secrets.h"
#include "proto/CloseCodes.h"
#include "proto/Control.h"
#include "proto/Limits.h"

namespace drelvan::play {

struct PlayService::State {
    core::Scheduler& scheduler;
    bus::Bus& bus;
    room::VersusResults& results;
    PlayConfig config;
};

namespace {

class Session final : public net::PlayHandler {
public:
    explicit Session(std::shared_ptr<net::PlayConnection> connection) : connection_(std::move(connection)) {}
    void onText(std::string_view text) override {
        const proto::ParsedControl parsed = proto::parseControl(text);
        if (!parsed.message) {
            connection_->close(proto::kClosePolicy, parsed.error);
            return;
        }
        if (std::holds_alternative<proto::Ping>(*parsed.message)) {
            connection_->sendText(proto::pongMessage());
        } else if (std::holds_alternative<proto::Hello>(*parsed.message)) {
            connection_->sendText(proto::welcomeMessage(core::randomHex(proto::kSeatSecretBytes)));
        } else {
            connection_->sendText(proto::errorMessage("unavailable", "not served yet"));
        }
    }
    void onBinary(std::string_view) override {
        connection_->close(proto::kClosePolicy, "relay frame outside a room");
    }
    void onEnded(net::ConnectionEnd, std::uint16_t) override {}

private:
    std::shared_ptr<net::PlayConnection> connection_;
};

}  // namespace

PlayService::PlayService(core::Scheduler& scheduler, bus::Bus& bus, room::VersusResults& results,
                         PlayConfig config)
    : state_(std::make_shared<State>(State{scheduler, bus, results, std::move(config)})) {}

PlayService::~PlayService() = default;

net::PlayHandlerFactory PlayService::handlers() {
    return [](std::shared_ptr<net::PlayConnection> connection) -> std::shared_ptr<net::PlayHandler> {
        return std::make_shared<Session>(std::move(connection));
    };
}

}  // namespace drelvan::play
