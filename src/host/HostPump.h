// HostPump.h: the engine loop's ways into the desktop host: its callback queue, and the window's
// keys and typed line that belong to the host.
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

// A function key the engine does not use (1 for F1): the host's own commands.
void functionKey(int number);

// The line the host asked for on the status line, as the player typed it ("" when given up).
void textEntered(const std::string& text);

}  // namespace HostPump
