/*
 * Builds the server's settings in layers: the defaults already in the ServerConfig, then the JSON
 * file, then the flags, with a later layer overwriting an earlier one. ParseCommandLine drives
 * this with two passes over the arguments, the first of which hands the --config files to
 * LoadConfigFile. Flag and file addresses both go through ParseListen, so they accept the same
 * forms. A failure comes back as false with a text in error, and settings applied before it stay
 * in config, so the caller should not go on with that config.
 */
#include "server/config.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace cloud {

const char* const kUsage =
    "quillo-cloud — sign-in and cloud saves for Quillo\n"
    "\n"
    "usage: quillo-cloud [--listen ADDR:PORT] [--db URL] [--config FILE] [--threads N]\n"
    "\n"
    "  --listen ADDR:PORT  where to listen (default 127.0.0.1:8787; port 0 picks a free one).\n"
    "                      Plain HTTP: put a TLS reverse proxy in front for anything but loopback.\n"
    "  --db URL            sqlite:PATH (default: $XDG_DATA_HOME/quillo-cloud/quillo-cloud.db)\n"
    "                      or postgresql://USER@HOST/DB (several servers may share one database)\n"
    "  --config FILE       JSON settings: listen, db, threads, dbConnections, sessionSeconds,\n"
    "                      refreshSeconds, linkCodeSeconds, maxBodyBytes, maxAchievements,\n"
    "                      trustedProxies, titleData, rateLimits, passwordHash (see README)\n"
    "  --threads N         request threads (default 64)\n"
    "  --help              this text\n";

std::string DefaultDatabase() {
    std::string base;
    // Just an absolute path counts; an empty or relative value falls through to HOME and then to
    // the current directory. With HOME=/home/u the result is
    // sqlite:/home/u/.local/share/quillo-cloud/quillo-cloud.db.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        base = std::string(home) + "/.local/share";
    } else {
        base = ".";
    }
    return "sqlite:" + base + "/quillo-cloud/quillo-cloud.db";
}

// Writes host and port after every check has passed, so a malformed text leaves both as they were.
bool ParseListen(const std::string& text, std::string& host, int& port) {
    // The last colon splits the text because an IPv6 address has colons of its own: [::1]:8787
    // gives [::1] and 8787. An empty side, as in ":8787" or "localhost:", is refused.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
    std::string h = text.substr(0, colon);
    if (h.front() == '[') {
        // The brackets must pair up and hold something: [::1] becomes ::1, while [] has fewer than
        // three characters and fails.
        if (h.back() != ']' || h.size() < 3) return false;
        h = h.substr(1, h.size() - 2);
    }
    const std::string p = text.substr(colon + 1);
    // Five digits at most keep the number within an int (99999 is the largest), and the digit test
    // turns away signs and spaces, so std::stoi cannot throw. Zero passes, as it asks for a free
    // port.
    if (p.size() > 5 || p.find_first_not_of("0123456789") != std::string::npos) return false;
    const int value = std::stoi(p);
    if (value > 65535) return false;
    host = h;
    port = value;
    return true;
}

namespace {

// A missing key is a success that leaves out untouched, which is how defaults survive. Both bounds
// are inclusive.
bool ReadInt(const nlohmann::json& j, const char* key, int low, int high, int& out, std::string& error) {
    if (!j.contains(key)) return true;
    const auto& v = j[key];
    // A fraction or a quoted number is refused. The range is checked as long long before
    // narrowing, so 4294967297 is an error and does not wrap to 1.
    if (!v.is_number_integer() || v.get<long long>() < low || v.get<long long>() > high) {
        error = std::string("\"") + key + "\" must be an integer from " + std::to_string(low) + " to " +
                std::to_string(high);
        return false;
    }
    out = v.get<int>();
    return true;
}

// A missing limit keeps its default, but one that is present must give both numbers: {"perSecond":
// 5} alone is refused. Fractions are accepted, so 0.5 per second passes.
bool ReadRate(const nlohmann::json& limits, const char* key, RateLimit& out, std::string& error) {
    if (!limits.contains(key)) return true;
    const auto& v = limits[key];
    if (!v.is_object() || !v.contains("perSecond") || !v.contains("burst") || !v["perSecond"].is_number() ||
        !v["burst"].is_number() || v["perSecond"].get<double>() <= 0 || v["burst"].get<double>() < 1) {
        error = std::string("\"rateLimits/") + key + "\" must be {\"perSecond\": >0, \"burst\": >=1}";
        return false;
    }
    out = {v["perSecond"].get<double>(), v["burst"].get<double>()};
    return true;
}

}  // namespace

bool LoadConfigFile(const std::string& path, ServerConfig& config, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // The false argument turns exceptions off: malformed text yields a discarded value, caught
    // below together with valid JSON that is not an object, such as a list.
    const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = path + ": not a JSON object";
        return false;
    }
    auto fail = [&](const std::string& what) {
        error = path + ": " + what;
        return false;
    };
    // A name outside this list is an error, so a misspelt "thread" is reported and does not
    // quietly leave the default in force. A new top-level setting has to be added here as well as
    // read below.
    static const char* const kKeys[] = {"listen", "db", "threads", "dbConnections", "sessionSeconds",
                                        "refreshSeconds", "linkCodeSeconds", "maxBodyBytes", "maxAchievements",
                                        "trustedProxies", "titleData", "rateLimits", "passwordHash"};
    for (const auto& [key, value] : j.items()) {
        bool known = false;
        for (const char* k : kKeys) known = known || key == k;
        if (!known) return fail("unknown key \"" + key + "\"");
    }
    if (j.contains("listen")) {
        if (!j["listen"].is_string() || !ParseListen(j["listen"].get<std::string>(), config.host, config.port))
            return fail("\"listen\" must be \"ADDR:PORT\"");
    }
    if (j.contains("db")) {
        if (!j["db"].is_string()) return fail("\"db\" must be a text");
        config.db = j["db"].get<std::string>();
    }
    std::string e;
    // ReadInt fills an int while the setting is a size_t, so the value passes through a local that
    // starts from the current setting; with the key absent the same number is written back.
    int maxBody = static_cast<int>(config.maxBodyBytes);
    // The chain stops at the first bad key, so e describes that one and the keys after it are not
    // applied.
    if (!ReadInt(j, "threads", 1, 1024, config.threads, e) || !ReadInt(j, "dbConnections", 1, 512, config.dbConnections, e) ||
        !ReadInt(j, "sessionSeconds", 1, 86400, config.sessionSeconds, e) ||
        !ReadInt(j, "refreshSeconds", 60, 366 * 86400, config.refreshSeconds, e) ||
        !ReadInt(j, "linkCodeSeconds", 10, 86400, config.linkCodeSeconds, e) ||
        !ReadInt(j, "maxBodyBytes", 1024, 1 << 20, maxBody, e) ||
        !ReadInt(j, "maxAchievements", 1, 10000, config.maxAchievements, e))
        return fail(e);
    config.maxBodyBytes = static_cast<std::size_t>(maxBody);
    if (j.contains("trustedProxies")) {
        const auto& list = j["trustedProxies"];
        if (!list.is_array()) return fail("\"trustedProxies\" must be a list of addresses");
        config.trustedProxies.clear();
        for (const auto& a : list) {
            if (!a.is_string()) return fail("\"trustedProxies\" must be a list of addresses");
            config.trustedProxies.push_back(a.get<std::string>());
        }
    }
    if (j.contains("titleData")) {
        const auto& data = j["titleData"];
        if (!data.is_object()) return fail("\"titleData\" must be an object of texts");
        // Cleared first, so when two --config files both carry titleData, the second replaces the
        // first one's texts instead of merging with them.
        config.titleData.clear();
        for (const auto& [key, value] : data.items()) {
            if (!value.is_string()) return fail("\"titleData/" + key + "\" must be a text");
            config.titleData[key] = value.get<std::string>();
        }
    }
    if (j.contains("rateLimits")) {
        const auto& limits = j["rateLimits"];
        if (!limits.is_object()) return fail("\"rateLimits\" must be an object");
        if (!ReadRate(limits, "perAddress", config.perAddress, e) ||
            !ReadRate(limits, "perAccount", config.perAccount, e) ||
            !ReadRate(limits, "loginPerAddress", config.loginPerAddress, e))
            return fail(e);
    }
    if (j.contains("passwordHash")) {
        const auto& p = j["passwordHash"];
        if (!p.is_object()) return fail("\"passwordHash\" must be an object");
        int ops = static_cast<int>(config.passwordCost.opsLimit);
        // Kept in bytes but configured in KiB: 64 MiB shows up here as 65536. The upper bound of 4
        // << 20 KiB is 4 GiB.
        int memKiB = static_cast<int>(config.passwordCost.memLimitBytes / 1024);
        if (!ReadInt(p, "opsLimit", 1, 64, ops, e) || !ReadInt(p, "memLimitKiB", 8, 4 << 20, memKiB, e) ||
            !ReadInt(p, "concurrency", 1, 64, config.passwordHashConcurrency, e))
            return fail("passwordHash: " + e);
        // The cast comes before the multiplication because 4194304 KiB times 1024 is 4294967296,
        // more than a 32-bit int holds.
        config.passwordCost = {static_cast<unsigned long long>(ops), static_cast<std::size_t>(memKiB) * 1024};
    }
    return true;
}

bool ParseCommandLine(int argc, const char* const* argv, ServerConfig& config, bool& help, std::string& error) {
    help = false;
    // The config file first, so that the flags override it wherever they stand.
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--config") {
            if (i + 1 >= argc) {
                error = "--config needs a file";
                return false;
            }
            // Files are loaded in the order given, so a key in a later file wins over the same key
            // in an earlier one.
            if (!LoadConfigFile(argv[i + 1], config, error)) return false;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--help" || flag == "-h") {
            // Returns at once: flags after this one are not looked at, and db may still be empty.
            help = true;
            return true;
        }
        // --config is accepted again here so that its value is stepped over; its file was loaded
        // by the first pass.
        if (flag != "--listen" && flag != "--db" && flag != "--config" && flag != "--threads") {
            error = "unknown flag '" + flag + "'";
            return false;
        }
        if (i + 1 >= argc) {
            error = flag + " needs a value";
            return false;
        }
        const std::string value = argv[++i];
        if (flag == "--listen" && !ParseListen(value, config.host, config.port)) {
            error = "--listen needs ADDR:PORT";
            return false;
        }
        if (flag == "--db") config.db = value;
        if (flag == "--threads") {
            // Four digits at most keep std::stoi in range. A value of 0 is refused, while one
            // above the maximum is cut down below, so 5000 becomes 1024.
            if (value.empty() || value.size() > 4 || value.find_first_not_of("0123456789") != std::string::npos ||
                std::stoi(value) < 1) {
                error = "--threads needs a number from 1 to 1024";
                return false;
            }
            config.threads = std::min(std::stoi(value), 1024);
        }
    }
    // Filled in last, since an empty db at this point means that neither a file nor a flag gave an
    // address.
    if (config.db.empty()) config.db = DefaultDatabase();
    return true;
}

}  // namespace cloud
