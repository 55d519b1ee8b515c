#pragma once
// ServerConfig: everything quillo-cloud can be told, from its flags and its config file.
//
// Flags (they override the file):
//   --listen ADDR:PORT     where to listen (default 127.0.0.1:8787; port 0 picks a free port)
//   --db URL               sqlite:PATH or postgresql://... (default: sqlite: a file under
//                          $XDG_DATA_HOME/quillo-cloud/, else ~/.local/share/quillo-cloud/)
//   --config FILE          a JSON file with any of the keys below
//   --threads N            request threads (default 64)
//   --help
//
// Config file keys: "listen", "db", "threads", "dbConnections", "sessionSeconds",
// "refreshSeconds", "linkCodeSeconds", "maxBodyBytes", "maxAchievements", "trustedProxies"
// (addresses of reverse proxies whose X-Forwarded-For is believed), "titleData" (an object of
// texts handed to every player), "rateLimits" ({"perAddress"|"perAccount"|"loginPerAddress":
// {"perSecond": R, "burst": B}}), "passwordHash" ({"opsLimit", "memLimitKiB", "concurrency"}).
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "server/crypto.h"

namespace cloud {

struct RateLimit {
    double perSecond = 0;  // tokens added per second
    double burst = 0;      // bucket size
};

struct ServerConfig {
    std::string host = "127.0.0.1";
    int port = 8787;
    std::string db;  // empty: the default SQLite file
    int threads = 64;
    int dbConnections = 16;
    std::size_t maxBodyBytes = 64 * 1024;
    int sessionSeconds = 3600;
    int refreshSeconds = 30 * 24 * 3600;
    int linkCodeSeconds = 600;
    int maxAchievements = 256;
    RateLimit perAddress{100, 200};
    RateLimit perAccount{20, 60};
    RateLimit loginPerAddress{2, 20};
    PasswordCost passwordCost = PasswordCost::Interactive();
    int passwordHashConcurrency = 2;
    std::vector<std::string> trustedProxies;
    std::map<std::string, std::string> titleData;
};

// The default database address: sqlite:$XDG_DATA_HOME/quillo-cloud/quillo-cloud.db (or under
// ~/.local/share).
std::string DefaultDatabase();

// Reads the flags (and the --config file they name). False with `error` on a bad flag or file;
// `help` is set for --help.
bool ParseCommandLine(int argc, const char* const* argv, ServerConfig& config, bool& help, std::string& error);
// Applies a config file's keys. False with `error` naming the key on a bad file.
bool LoadConfigFile(const std::string& path, ServerConfig& config, std::string& error);
// "ADDR:PORT" (an IPv6 address in brackets). False when malformed.
bool ParseListen(const std::string& text, std::string& host, int& port);

extern const char* const kUsage;

}  // namespace cloud
