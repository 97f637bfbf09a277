// Script.h: the headless input script, one command a line.
//
//   frames N          run N frames of 1/60 s
//   wait SECONDS      run as many frames as that takes
//   tap X Y           touch down and up at a design point
//   down X Y | move X Y | up X Y
//   key NAME          press and release a..z, space, back, enter, up, down, left, right, tab,
//                     backtab; f1..f12 go to the host
//   type TEXT         type TEXT into the line the host asked for, and enter it
//   shot FILE.png     write the current frame
//   host CALLBACK ARGS...   the host performs a callback
//   clock +SECONDS    move the wall clock the game reads
//   quit              end the run
// Blank lines and lines starting with '#' are ignored.
#pragma once

#include <string>
#include <vector>

#include "engine/core/EventDispatcher.h"

namespace eng {

struct ScriptCommand {
    enum class Kind {
        None,
        Frames,
        Tap,
        Down,
        Move,
        Up,
        Key,
        FunctionKey,
        Type,
        Shot,
        Host,
        Clock,
        Quit
    } kind = Kind::None;
    int frames = 0;
    int functionKey = 0;  // 1 for F1
    std::string text;
    float x = 0, y = 0;
    KeyCode key = KeyCode::None;
    std::string file;
    std::vector<std::string> args;  // host: callback name then its arguments
    double seconds = 0;
    int line = 0;
};

// Parses one line; Kind::None for a blank or comment line. On a malformed line returns false and
// sets `error` to a message naming the line.
bool parseScriptLine(const std::string& text, int line, ScriptCommand& out, std::string& error);

}  // namespace eng
