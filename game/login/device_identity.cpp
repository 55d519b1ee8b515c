/*
 * Makes, checks and keeps the random identifier this installation signs in with, and joins it to a
 * short system description. LoadOrCreate() returns the stored line if it has the right shape;
 * otherwise it makes a new identifier and returns it only after it has been written, so the caller
 * does not sign in with one that the next start could not find.
 */
#include "game/login/device_identity.h"

#include <sys/random.h>
#include <sys/utsname.h>

#include <cctype>
#include <fstream>

#include "game/login/private_file.h"

namespace {

bool IsIdentifier(const std::string& s) {
    if (s.size() != 43) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) return false;
    return true;
}

// 32 random bytes as URL-safe base64 without padding (43 characters).
bool MakeIdentifier(std::string& out) {
    unsigned char raw[32];
    std::size_t filled = 0;
    while (filled < sizeof raw) {
        // getrandom may give fewer bytes than asked, so the loop goes on from `filled`; an error
        // or a zero count ends it.
        const ssize_t n = getrandom(raw + filled, sizeof raw - filled, 0);
        if (n <= 0) return false;
        filled += static_cast<std::size_t>(n);
    }
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    out.clear();
    std::uint32_t bits = 0;
    int count = 0;
    for (unsigned char byte : raw) {
        bits = (bits << 8) | byte;
        count += 8;
        while (count >= 6) {
            count -= 6;
            out += kAlphabet[(bits >> count) & 63];
        }
    }
    // 256 bits give 42 full characters (252 bits) and leave 4, which are shifted up by 2 to make
    // the 43rd, the length IsIdentifier() demands.
    if (count > 0) out += kAlphabet[(bits << (6 - count)) & 63];
    return true;
}

}  // namespace

std::string DeviceIdentity::LoadOrCreate(const std::filesystem::path& file, std::string& problem) {
    problem.clear();
    {
        std::ifstream in(file, std::ios::binary);
        std::string text;
        // getline drops only the newline, so a line ending in a carriage return fails the check
        // and a new identifier overwrites the file.
        if (in && std::getline(in, text) && IsIdentifier(text)) return text;
    }
    std::string id;
    if (!MakeIdentifier(id)) {
        problem = "no random bytes for the device identifier";
        return {};
    }
    if (!privatefile::Write(file, id + "\n", problem)) return {};
    return id;
}

engine::services::DeviceLogin DeviceIdentity::Login(const std::string& deviceId) {
    engine::services::DeviceLogin login;
    login.deviceId = deviceId;
    utsname name{};
    if (::uname(&name) == 0) {
        login.model = std::string("desktop ") + name.machine;
        login.os = std::string(name.sysname) + " " + name.release;
    } else {
        login.model = "desktop";
        login.os = "unknown";
    }
    return login;
}
