/*
 * Runs a task after a delay on the io_context, unless the returned handle was cancelled first.
 */
#include "core/AsioScheduler.h"

#include <boost/asio/steady_timer.hpp>

namespace drelvan::core {

TimerHandle AsioScheduler::after(Duration delay, std::function<void()> task) {
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    auto timer = std::make_shared<boost::asio::steady_timer>(io_, delay);
    // The handler keeps the timer alive; destroying it would cancel the wait.
    timer->async_wait([timer, cancelled, task = std::move(task)](const boost::system::error_code& ec) {
        if (!ec && !cancelled->load()) {
            task();
        }
    });
    return TimerHandle(std::move(cancelled));
}

}  // namespace drelvan::core
