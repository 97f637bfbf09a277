// ScriptEntry.cpp: the headless input script, line by line. A line either parses into a command
// within its bounds or is refused with a message naming its line.
#include <cmath>

#include "FuzzEntries.h"
#include "engine/backends/headless/Script.h"

namespace fuzz {

int headlessScript(const std::uint8_t* data, std::size_t size) {
    const std::string input = text(data, size);
    std::size_t start = 0;
    int line = 0;
    while (start <= input.size()) {
        std::size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        ++line;
        eng::ScriptCommand command;
        std::string error;
        if (!eng::parseScriptLine(input.substr(start, end - start), line, command, error)) {
            if (error.find("line " + std::to_string(line)) == std::string::npos)
                fail("headless_script", "a refusal that does not name its line");
        } else if (!std::isfinite(command.x) || !std::isfinite(command.y) ||
                   !std::isfinite(command.seconds) || command.frames < 0) {
            fail("headless_script", "a command with a number out of range");
        }
        start = end + 1;
    }
    return 0;
}

}  // namespace fuzz
