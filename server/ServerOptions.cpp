/*
 * Turns the argument list of the server into one ServerOptions, or into a text that says why the
 * line was refused. The defaults handed in are laid down first, then a single pass over the
 * arguments overwrites them, with small parsers checking the address, the seconds and the thread
 * count. Rules that join two options are tested after the pass, so the order of the arguments does
 * not matter to them. A refusal returns at once with no options in the result, so half-filled
 * values never reach the caller.
 */
#include "ServerOptions.h"

#include <charconv>
#include <cmath>

namespace drelvan {

namespace {

// The refusal text of --bot-after spells this number out, as that of --threads does the next one;
// a change here needs the same change there.
constexpr double kMaxBotAfterSeconds = 3600;
constexpr unsigned kMaxThreads = 64;

// Splits at the last colon, because an IPv6 host has colons of its own: "[V6]:8080" gives the host
// V6 without brackets and the port 8080. A text that starts with its only colon, such as ":8080",
// has no host and is refused. The options are written only after both halves have passed.
bool parseListen(const std::string& text, ServerOptions& options) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        return false;
    }
    std::string host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    unsigned port = 0;
    const char* begin = text.data() + colon + 1;
    const char* end = text.data() + text.size();
    // from_chars takes no blanks and no sign, and stops at the first character that is not a
    // digit, so "80x" leaves rest short of end. Reading into an unsigned lets 65536 arrive whole
    // and fail the range test instead of wrapping to 0 in the cast below. Port 0 passes and asks
    // for an ephemeral port.
    const auto [rest, error] = std::from_chars(begin, end, port);
    if (error != std::errc() || rest != end || begin == end || port > 65535) {
        return false;
    }
    options.listenAddress = host;
    options.listenPort = static_cast<std::uint16_t>(port);
    return true;
}

// stod throws on text without a number and on one out of range, and otherwise stops where the
// number ends: "5s" gives used 1 against a size of 2 and is refused. It also reads "nan" and
// "inf", which isfinite turns away. A value out of bounds has already been stored in out, so a
// caller must drop out when this returns false.
bool parseSeconds(const std::string& text, double& out) {
    std::size_t used = 0;
    try {
        out = std::stod(text, &used);
    } catch (const std::exception&) {
        return false;
    }
    return used == text.size() && std::isfinite(out) && out >= 0 && out <= kMaxBotAfterSeconds;
}

// As with the seconds, a count such as 65 is written to out before it is refused.
bool parseThreads(const std::string& text, unsigned& out) {
    const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && rest == text.data() + text.size() && out >= 1 && out <= kMaxThreads;
}

}  // namespace

// An option given twice keeps its last value. --help does not end the pass, so a mistake elsewhere
// on the line is still refused.
ParsedOptions parseOptions(const std::vector<std::string>& arguments, const OptionDefaults& defaults) {
    ServerOptions options;
    options.dataDir = defaults.dataDir;
    options.contentDir = defaults.contentDir;
    options.assetsDir = defaults.assetsDir;
    options.threads = defaults.threads;
    bool botAfterGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name == "--help") {
            options.help = true;
            continue;
        }
        if (name == "--no-bot") {
            options.bot = false;
            continue;
        }
        if (name == "--no-api-limit") {
            options.apiLimit = false;
            continue;
        }
        // An option with a value must stand both here and in the chain below. The last branch of
        // that chain takes whatever is left as --threads, so a new name listed only here would be
        // parsed as a thread count.
        const bool takesValue = name == "--listen" || name == "--tls-cert" || name == "--tls-key" ||
                                name == "--data-dir" || name == "--content" || name == "--assets" ||
                                name == "--bot-after" || name == "--redis" || name == "--store" ||
                                name == "--threads";
        if (!takesValue) {
            return ParsedOptions{std::nullopt, "unknown option " + name};
        }
        if (i + 1 >= arguments.size()) {
            return ParsedOptions{std::nullopt, name + " needs a value"};
        }
        // The next argument is the value whatever it looks like, and the step of i keeps the loop
        // from reading it as an option.
        const std::string& value = arguments[++i];
        if (name == "--listen") {
            if (!parseListen(value, options)) {
                return ParsedOptions{std::nullopt, "--listen wants ADDR:PORT"};
            }
        } else if (name == "--tls-cert") {
            options.tlsCert = value;
        } else if (name == "--tls-key") {
            options.tlsKey = value;
        } else if (name == "--data-dir") {
            options.dataDir = value;
        } else if (name == "--content") {
            options.contentDir = value;
        } else if (name == "--assets") {
            options.assetsDir = value;
        } else if (name == "--bot-after") {
            if (!parseSeconds(value, options.botAfterSeconds)) {
                return ParsedOptions{std::nullopt, "--bot-after wants seconds from 0 to 3600"};
            }
            botAfterGiven = true;
        } else if (name == "--redis") {
            options.redisUrl = value;
        } else if (name == "--store") {
            options.storeUrl = value;
        } else if (!parseThreads(value, options.threads)) {
            return ParsedOptions{std::nullopt, "--threads wants a count from 1 to 64"};
        }
    }
    if (options.tlsCert.has_value() != options.tlsKey.has_value()) {
        return ParsedOptions{std::nullopt, "--tls-cert and --tls-key go together"};
    }
    // The flag is needed because the seconds alone cannot tell a given 5 from the default 5.
    if (botAfterGiven && !options.bot) {
        return ParsedOptions{std::nullopt, "--bot-after and --no-bot exclude each other"};
    }
    return ParsedOptions{options, {}};
}

std::string usageText() {
    return "usage: drelvan-server [--listen ADDR:PORT] [--tls-cert FILE --tls-key FILE] [--data-dir DIR]\n"
           "                      [--content DIR] [--assets DIR] [--bot-after S | --no-bot]\n"
           "                      [--redis URL] [--store postgresql://...] [--threads N] [--no-api-limit]\n"
           "                      [--help]\n"
           "  --listen ADDR:PORT   WebSocket and HTTP address (default 127.0.0.1:0, an ephemeral port)\n"
           "  --tls-cert, --tls-key FILE   PEM files: the port then speaks wss and https only\n"
           "  --data-dir DIR       the SQLite database and other server state\n"
           "  --content DIR        the documents and pages served over HTTP\n"
           "  --assets DIR         the game's assets/ (word lists for the bot and the room's checks)\n"
           "  --bot-after S        seconds a quick-match player waits before the bot joins (default 5)\n"
           "  --no-bot             never start a bot\n"
           "  --redis URL          redis://HOST:PORT: the queue, codes, presence and rooms in one Redis,\n"
           "                       shared by every process (players of any two meet; rooms survive one)\n"
           "  --store URL          postgresql://...: players, boards and saves in PostgreSQL\n"
           "  --threads N          I/O threads (default: the number of cores, at most 4)\n"
           "  --no-api-limit       no /api/ request budget per remote address (load tests, a trusted front)\n"
           "  --help               this text\n";
}

}  // namespace drelvan
