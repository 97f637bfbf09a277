// AsioScheduler.h: the scheduler on an io_context's timers.
#pragma once

#include <boost/asio/io_context.hpp>

#include "core/Scheduler.h"

namespace drelvan::core {

class AsioScheduler final : public Scheduler {
public:
    explicit AsioScheduler(boost::asio::io_context& io) : io_(io) {}
    Clock::time_point now() const override { return Clock::now(); }
    TimerHandle after(Duration delay, std::function<void()> task) override;

private:
    // Borrowed, so it must outlive the scheduler; tasks run only while some thread is running this
    // io_context.
    boost::asio::io_context& io_;
};

}  // namespace drelvan::core
