// EngineRunner.h: starts the engine on this thread (window or headless), runs the frame loop until
// the game ends, and takes everything down again.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng {

struct RunOptions {
    bool headless = false;
    std::string script;     // headless input script; "-" reads standard input as it arrives
    std::string trace;      // trace file
    std::string dataDir;    // writable directory
    std::string assetsDir;  // asset search path
    std::string shotDir;    // where headless screenshots go (default: the current directory)
    int windowScale = 0;    // window size in percent of 480 x 800; 0 picks one that fits the screen
    bool quiet = false;     // no debug log lines; errors still show
    bool help = false;
    std::vector<std::string> unknown;  // options left for the host to read

    // Reads the engine's options from a command line; false with `error` on a malformed one.
    static bool parse(const std::vector<std::string>& args, RunOptions& out, std::string& error);
    static const char* usage();
};

struct EngineHooks {
    // Creates the game's application object (the module's start-up entry).
    std::function<void()> createApplication;
    // Runs first thing every frame (the host's queue of callbacks).
    std::function<void()> frameHook;
    // The headless `host` command; false with an error message when it cannot be performed.
    std::function<bool(const std::vector<std::string>&, std::string&)> hostCommand;
    // A function key the engine does not use (1 for F1), for the host's own commands.
    std::function<void(int)> functionKey;
    // The line the host asked for on the status line, as typed ("" when given up).
    std::function<void(const std::string&)> textEntered;
    // After the loop, before the engine is taken down.
    std::function<void()> shutdown;
};

// Returns the process exit status: 0 when the game ended normally, 2 for bad options or a script
// that does not parse, 1 when the engine could not start.
int runEngine(const RunOptions& options, const EngineHooks& hooks);

}  // namespace eng
