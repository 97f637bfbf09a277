// Script.cpp
#include "engine/backends/headless/Script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <utility>

namespace eng {
namespace {

// Turns one line of a text script into a ScriptCommand. parseScriptLine splits the line on
// whitespace, picks a branch by the first word, checks the argument count and the values, then
// fills the fields that verb uses and sets kind last, so a refused line leaves kind at None. The
// number helpers accept a word only when all of it is a finite number, which leaves range and
// meaning to the branches. Refusals go through one lambda that builds the message and returns
// false.
constexpr int kFunctionKeys = 12;

bool toDouble(const std::string& text, double& out) {
    if (text.empty()) return false;
    // strtod reports overflow through errno but does not clear it, so a value left by an earlier
    // call would make a good number fail.
    errno = 0;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // The end pointer must reach the terminator, so "1.5x" is refused at the x. "1e999" is caught
    // by errno, while "inf" and "nan" parse without error and only isfinite turns them away.
    return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

// Bounds on script numbers: a design point far off the screen, or a clock jump of centuries, can only
// be a mistake, and beyond them the conversions to float and to milliseconds would overflow.
constexpr double kMaxCoordinate = 100000;
constexpr double kMaxClockSeconds = 1e10;

bool toCount(const std::string& text, int& out) {
    double v = 0;
    // The range is tested before the cast because converting a double that does not fit an int is
    // undefined. "1e3" passes as 1000, "2.5" fails the floor comparison, and out is left alone on
    // failure.
    if (!toDouble(text, v) || v < 0 || v > 10'000'000 || v != std::floor(v)) return false;
    out = static_cast<int>(v);
    return true;
}

KeyCode keyNamed(const std::string& name) {
    static const std::pair<const char*, KeyCode> kNamed[] = {
        {"space", KeyCode::Space},    {"back", KeyCode::Back},   {"escape", KeyCode::Back},
        {"enter", KeyCode::Enter},    {"up", KeyCode::Up},       {"down", KeyCode::Down},
        {"left", KeyCode::Left},      {"right", KeyCode::Right}, {"tab", KeyCode::Tab},
        {"backtab", KeyCode::BackTab}};
    for (const auto& [word, key] : kNamed)
        if (name == word) return key;
    // A longer name that is not in the table ends as None, which the caller reports as an unknown
    // key.
    if (name.size() == 1) return keyForLetter(name[0]);
    return KeyCode::None;
}

// Screenshot names stay plain file names or relative paths without "..".
bool safeShotName(const std::string& file) {
    // At least one character must stand before ".png"; the length test also keeps size() - 4 from
    // wrapping round on short names.
    if (file.size() < 5 || file.compare(file.size() - 4, 4, ".png") != 0) return false;
    return file.find("..") == std::string::npos;
}

}  // namespace

bool parseScriptLine(const std::string& text, int line, ScriptCommand& out, std::string& error) {
    out = ScriptCommand();
    out.line = line;
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    // Extraction with >> yields no empty words, so words[0][0] exists once the list is known to be
    // non-empty.
    if (words.empty() || words[0][0] == '#') return true;
    const std::string& verb = words[0];
    auto fail = [&](const std::string& why) {
        error = "script line " + std::to_string(line) + ": " + why + ": \"" + text + "\"";
        return false;
    };
    auto argc = words.size() - 1;

    if (verb == "frames" || verb == "wait") {
        if (argc != 1) return fail(verb + " takes one number");
        if (verb == "frames") {
            if (!toCount(words[1], out.frames)) return fail("frames needs a whole number of frames");
        } else {
            double s = 0;
            if (!toDouble(words[1], s) || s < 0 || s > 100000) return fail("wait needs seconds");
            // 1.5 s gives 90 frames and 0.01 s rounds from 0.6 to 1, but 0.005 s rounds from 0.3
            // to 0. The limit of 100000 s gives 6,000,000 frames, which fits an int.
            out.frames = static_cast<int>(std::lround(s * 60));
        }
        out.kind = ScriptCommand::Kind::Frames;
        return true;
    }
    if (verb == "tap" || verb == "down" || verb == "move" || verb == "up") {
        double x = 0, y = 0;
        if (argc != 2 || !toDouble(words[1], x) || !toDouble(words[2], y)) return fail(verb + " needs X Y");
        // The loop index is also the word's position, so the message quotes the offending
        // coordinate as it was typed.
        for (int i : {1, 2}) {
            double v = i == 1 ? x : y;
            if (std::fabs(v) > kMaxCoordinate)
                return fail("coordinate " + words[i] + " is out of range (at most 100000 either way)");
        }
        out.x = static_cast<float>(x);
        out.y = static_cast<float>(y);
        out.kind = verb == "tap"    ? ScriptCommand::Kind::Tap
                   : verb == "down" ? ScriptCommand::Kind::Down
                   : verb == "move" ? ScriptCommand::Kind::Move
                                    : ScriptCommand::Kind::Up;
        return true;
    }
    if (verb == "key") {
        if (argc != 1) return fail("key takes one name");
        int number = 0;
        // The length test leaves a plain "f" to the letter lookup. "f5" gives 5; "f13" fails the
        // range, falls through to keyNamed and is refused there as unknown.
        if (words[1].size() >= 2 && words[1][0] == 'f' && toCount(words[1].substr(1), number) &&
            number >= 1 && number <= kFunctionKeys) {
            out.functionKey = number;
            out.kind = ScriptCommand::Kind::FunctionKey;
            return true;
        }
        out.key = keyNamed(words[1]);
        if (out.key == KeyCode::None) return fail("unknown key (a..z, space, back, enter, f1..f12)");
        out.kind = ScriptCommand::Kind::Key;
        return true;
    }
    if (verb == "type") {
        if (argc < 1) return fail("type needs text");
        // The text is cut from the raw line, not joined from words, so runs of spaces inside it
        // survive: "type  a  b " gives "a  b". Only whitespace can precede the verb, so the first
        // match is the command word itself, and argc >= 1 guarantees something after it.
        std::size_t start = text.find(verb) + verb.size();
        start = text.find_first_not_of(" \t", start);
        std::size_t end = text.find_last_not_of(" \t\r");
        out.text = text.substr(start, end + 1 - start);
        out.kind = ScriptCommand::Kind::Type;
        return true;
    }
    if (verb == "shot") {
        if (argc != 1 || !safeShotName(words[1])) return fail("shot needs a FILE.png name");
        out.file = words[1];
        out.kind = ScriptCommand::Kind::Shot;
        return true;
    }
    if (verb == "host") {
        if (argc < 1) return fail("host needs a callback name");
        out.args.assign(words.begin() + 1, words.end());
        out.kind = ScriptCommand::Kind::Host;
        return true;
    }
    if (verb == "clock") {
        double s = 0;
        // The sign is required to mark a relative step: "+60" and "-60" are accepted, a bare "60"
        // is refused.
        if (argc != 1 || words[1].empty() || (words[1][0] != '+' && words[1][0] != '-') ||
            !toDouble(words[1], s))
            return fail("clock needs +SECONDS");
        if (std::fabs(s) > kMaxClockSeconds)
            return fail("clock step " + words[1] + " is out of range (at most 1e10 seconds either way)");
        out.seconds = s;
        out.kind = ScriptCommand::Kind::Clock;
        return true;
    }
    if (verb == "quit") {
        if (argc != 0) return fail("quit takes nothing");
        out.kind = ScriptCommand::Kind::Quit;
        return true;
    }
    return fail("unknown command");
}

}  // namespace eng
