// RunOptions.cpp
#include <cstdlib>

#include "engine/backends/EngineRunner.h"

namespace eng {

// Kept by hand apart from parse, so a new option needs both a branch there and a line here.
const char* RunOptions::usage() {
    return "  --headless          run without a window: fixed 1/60 s frames, recorded audio\n"
           "  --script FILE|-     headless input script (one command a line; - reads stdin)\n"
           "  --shots DIR         where headless screenshots are written\n"
           "  --trace FILE        write the black-box trace, one JSON object a line\n"
           "  --data-dir DIR      writable directory (default $XDG_DATA_HOME/drelvan)\n"
           "  --assets DIR        asset directory\n"
           "  --window-scale PCT  window size in percent of 480 x 800\n"
           "  --quiet             no debug log lines (errors still show)\n";
}

// Starts again from the defaults, and a repeated option keeps its last value. An argument it does
// not know is no error: it goes to `unknown` in order, and so does a plain value after it. On
// false, `out` may be partly filled.
bool RunOptions::parse(const std::vector<std::string>& args, RunOptions& out, std::string& error) {
    out = RunOptions();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves `i` past it, so the loop does not read it as an
        // option. Any text that is not empty will do, even with a leading dash, which `--script -`
        // needs.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--quiet") {
            out.quiet = true;
        } else if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--script") {
            if (!value(out.script)) return false;
        } else if (a == "--trace") {
            if (!value(out.trace)) return false;
        } else if (a == "--data-dir") {
            if (!value(out.dataDir)) return false;
        } else if (a == "--assets") {
            if (!value(out.assetsDir)) return false;
        } else if (a == "--shots") {
            if (!value(out.shotDir)) return false;
        } else if (a == "--window-scale") {
            std::string pct;
            if (!value(pct)) return false;
            // atoi gives 0 for text without a leading number, which the range check then refuses.
            // The limits stand for 48 x 80 at 10 and 1920 x 3200 at 400; the default 0 remains
            // only when the option is absent.
            out.windowScale = std::atoi(pct.c_str());
            if (out.windowScale < 10 || out.windowScale > 400) {
                error = "--window-scale takes 10..400";
                return false;
            }
        } else {
            out.unknown.push_back(a);
        }
    }
    return true;
}

}  // namespace eng
