// HostPump.h: the engine loop's two ways into the desktop host's callback queue.
#pragma once

#include <cstdint>
#include <string>

namespace HostPump {

// Once per frame on the engine thread: the host runs its timers due by engineMillis (engine time
// since start) and the callbacks queued before this call; they reach the natives on this thread.
void deliverCallbacks(int64_t engineMillis);

// A headless script's "host" command without its keyword, e.g. "doneLoginCode true": the host
// queues that callback; it is delivered by the next deliverCallbacks. False when the host did not
// understand the command.
bool performScripted(const std::string& command);

}  // namespace HostPump
