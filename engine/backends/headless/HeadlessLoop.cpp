// HeadlessLoop.cpp
#include "engine/backends/headless/HeadlessLoop.h"

#include <SDL_image.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <vector>

#include "engine/backends/headless/Script.h"
#include "engine/core/Director.h"
#include "engine/core/StatusLine.h"
#include "engine/core/WallClock.h"
#include "engine/platform/FileUtils.h"

namespace eng {
namespace {

// Used for both the surface and the frame size given to launch, so script coordinates and
// screenshots share one scale.
constexpr int kWidth = 480, kHeight = 800;
constexpr float kFrame = 1.0f / 60;
// Without a script the run shows a few seconds and ends, so it can never hang.
constexpr int kUnscriptedFrames = 300;

// Lines from a file (all parsed before the run starts) or from standard input as they arrive.
class ScriptSource {
public:
    // The name "-" selects standard input. load then has nothing to do, and next parses each line
    // as it is read.
    explicit ScriptSource(const std::string& name) : stdin_(name == "-") {}

    // Parses the whole file up front, so a bad line is reported before any frame runs. `n` counts
    // blank and comment lines too, which keeps reported numbers equal to those in the file, while
    // commands of kind None are dropped.
    bool load(const std::string& name, std::string& error) {
        if (stdin_ || name.empty()) return true;
        std::ifstream in(name);
        if (!in) {
            error = "cannot read the script " + name;
            return false;
        }
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            ScriptCommand command;
            if (!parseScriptLine(line, n, command, error)) return false;
            if (command.kind != ScriptCommand::Kind::None) commands_.push_back(command);
        }
        return true;
    }

    // False at the end of the script; `error` set when a line does not parse.
    bool next(ScriptCommand& out, std::string& error) {
        if (!stdin_) {
            // A plain end leaves `error` alone; the caller tells it from a bad line by `error`
            // being empty.
            if (index_ >= commands_.size()) return false;
            out = commands_[index_++];
            return true;
        }
        std::string line;
        // Blocks until a line arrives, and passes over those that hold no command.
        while (std::getline(std::cin, line)) {
            ++lineNo_;
            if (!parseScriptLine(line, lineNo_, out, error)) return false;
            if (out.kind != ScriptCommand::Kind::None) return true;
        }
        return false;
    }

private:
    bool stdin_;
    std::vector<ScriptCommand> commands_;
    std::size_t index_ = 0;
    int lineNo_ = 0;
};

// With directory "shots", "a.png" becomes "shots/a.png"; with none, the name is used as given.
std::string shotPath(const RunOptions& options, const std::string& file) {
    if (options.shotDir.empty()) return file;
    std::string dir = options.shotDir;
    if (dir.back() != '/') dir += '/';
    return dir + file;
}

}  // namespace

bool saveSurfacePng(SDL_Surface* surface, const std::string& path) {
    return surface && IMG_SavePNG(surface, path.c_str()) == 0;
}

// Returns 2 for a script that cannot be read or parsed or a host command that fails, 1 when the
// renderer or the game cannot start, and 0 otherwise. Nothing is freed here: runEngine does that
// through the context on every path.
int runHeadlessLoop(LoopContext& context) {
    const RunOptions& options = context.options;
    ScriptSource script(options.script);
    std::string error;
    if (!script.load(options.script, error)) {
        std::fprintf(stderr, "drelvan: %s\n", error.c_str());
        return 2;
    }
    // Kept in the context at once, so that releaseVideo frees it even if the renderer cannot be
    // made.
    context.surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = context.surface ? SDL_CreateSoftwareRenderer(context.surface) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "drelvan: no software renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    if (!context.launch(renderer, Size(kWidth, kHeight))) return 1;

    Director& director = Director::instance();
    // Stops early once the game ends. While the director is not animating, a step is used up
    // without running the main loop, so "10 frames" during a pause passes without drawing.
    auto step = [&](int frames) {
        for (int i = 0; i < frames && !director.hasEnded(); ++i)
            if (director.isAnimating()) director.mainLoop(kFrame);
    };
    if (options.script.empty()) {
        step(kUnscriptedFrames);
        return 0;
    }

    ScriptCommand command;
    // The end of the game is tested first, so no further line is awaited on standard input after
    // it.
    while (!director.hasEnded() && script.next(command, error)) {
        using Kind = ScriptCommand::Kind;
        Vec2 at(command.x, command.y);
        switch (command.kind) {
            case Kind::Frames:
                step(command.frames);
                break;
            case Kind::Tap:
                // No frame runs between press and release, so the game gets both before its next
                // step. Down, Move and Up use the same touch id 0, which lets a script spread one
                // gesture over several frames.
                director.touchBegan(0, at);
                director.touchEnded(0, at);
                break;
            case Kind::Down:
                director.touchBegan(0, at);
                break;
            case Kind::Move:
                director.touchMoved(0, at);
                break;
            case Kind::Up:
                director.touchEnded(0, at);
                break;
            case Kind::Key:
                // The status line is offered the key first; one that it takes never reaches the
                // game.
                if (StatusLine::instance().takeKey(command.key)) break;
                director.keyPressed(command.key);
                director.keyReleased(command.key);
                break;
            case Kind::FunctionKey:
                if (context.hooks.functionKey) context.hooks.functionKey(command.functionKey);
                break;
            case Kind::Type:
                // Text with no question open is reported and skipped, and the script goes on.
                if (!StatusLine::instance().asking()) {
                    std::fprintf(stderr, "drelvan: script line %d: nothing asks for text\n", command.line);
                    break;
                }
                StatusLine::instance().type(command.text);
                StatusLine::instance().submit();
                break;
            case Kind::Shot:
                // Saves the surface as the last step left it, so a script must run frames after an
                // input to see its effect. A failed write does not stop the run.
                if (!saveSurfacePng(context.surface, shotPath(options, command.file)))
                    std::fprintf(stderr, "drelvan: cannot write %s\n", command.file.c_str());
                break;
            case Kind::Host:
                // A missing hook counts as a failure like a refused command. Either ends the run,
                // unlike the failures above, which are only reported.
                if (!context.hooks.hostCommand || !context.hooks.hostCommand(command.args, error)) {
                    if (!context.hooks.hostCommand) error = "no host to perform callbacks";
                    std::fprintf(stderr, "drelvan: script line %d: %s\n", command.line, error.c_str());
                    return 2;
                }
                break;
            case Kind::Clock:
                // Moves the wall clock without running a frame; 1.5 seconds becomes 1500 ms, and
                // any fraction of a millisecond is dropped.
                WallClock::advance(static_cast<int64_t>(command.seconds * 1000));
                break;
            case Kind::Quit:
                return 0;
            case Kind::None:
                break;
        }
    }
    // next returns false both at the end and on a bad line; text in `error` marks the latter.
    if (!error.empty()) {
        std::fprintf(stderr, "drelvan: %s\n", error.c_str());
        return 2;
    }
    // Both endings count as normal, so the message on stderr is what tells a game that ended by
    // itself from a script that ran out of lines.
    if (director.hasEnded())
        std::fprintf(stderr, "drelvan: the game ended at frame %lld: %s\n",
                     static_cast<long long>(director.frameCount()), director.endReason().c_str());
    else
        std::fprintf(stderr, "drelvan: the script ended without quit at frame %lld\n",
                     static_cast<long long>(director.frameCount()));
    return 0;
}

}  // namespace eng
