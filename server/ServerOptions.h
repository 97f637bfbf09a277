// ServerOptions.h: the command line of drelvan-server.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace drelvan {

struct ServerOptions {
    std::string listenAddress = "127.0.0.1";
    std::uint16_t listenPort = 0;
    std::optional<std::string> tlsCert;
    std::optional<std::string> tlsKey;
    std::string dataDir;
    std::string contentDir;
    std::string assetsDir;
    double botAfterSeconds = 5;
    bool bot = true;
    bool apiLimit = true;  // the /api/ budgets per remote address
    std::optional<std::string> redisUrl;
    std::optional<std::string> storeUrl;
    unsigned threads = 1;
    bool help = false;
};

// Where the options point when not given.
struct OptionDefaults {
    std::string dataDir;
    std::string contentDir;
    std::string assetsDir;
    unsigned threads = 1;
};

struct ParsedOptions {
    std::optional<ServerOptions> options;
    std::string error;  // why the command line was refused
};

ParsedOptions parseOptions(const std::vector<std::string>& arguments, const OptionDefaults& defaults);
std::string usageText();

}  // namespace drelvan
