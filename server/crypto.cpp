/*
 * Wraps libsodium's random numbers and hashes, turning its fixed C buffers into std::string.
 * Hashing and verifying a password both pass through one process-wide gate that bounds how many
 * run at a time; the other functions do not wait on it. InitCrypto has to succeed before the rest
 * is used.
 */
#include "server/crypto.h"

#include <sodium.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>

namespace cloud {

namespace {

// A counting gate around the memory-hard hash.
class Gate {
public:
    void SetLimit(int count) {
        std::lock_guard lock(_mutex);
        // A count below 1 becomes 1, as a limit of 0 would leave Enter waiting for good. All
        // waiters are woken because a higher limit may admit several; a lower one does not
        // interrupt hashes already inside.
        _limit = count < 1 ? 1 : count;
        _cv.notify_all();
    }
    void Enter() {
        std::unique_lock lock(_mutex);
        _cv.wait(lock, [this] { return _inside < _limit; });
        ++_inside;
    }
    void Leave() {
        std::lock_guard lock(_mutex);
        --_inside;
        _cv.notify_one();
    }

private:
    std::mutex _mutex;
    std::condition_variable _cv;
    int _limit = 2;
    int _inside = 0;
};

Gate& PasswordGate() {
    static Gate gate;
    return gate;
}

// Holds one slot for its scope, so an early return cannot lose it.
struct GateGuard {
    GateGuard() { PasswordGate().Enter(); }
    ~GateGuard() { PasswordGate().Leave(); }
};

}  // namespace

void InitCrypto() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}

std::string RandomToken(std::size_t bytes) {
    std::string raw(bytes, '\0');
    randombytes_buf(raw.data(), raw.size());
    // This length counts a closing NUL: 32 bytes need 43 characters plus one, and the resize below
    // cuts the NUL off.
    const std::size_t length = sodium_base64_ENCODED_LEN(bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    std::string out(length, '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(raw.data()), raw.size(),
                      sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    out.resize(out.find('\0') == std::string::npos ? out.size() : out.find('\0'));
    sodium_memzero(raw.data(), raw.size());
    return out;
}

std::string RandomHex(std::size_t bytes) {
    std::string raw(bytes, '\0');
    randombytes_buf(raw.data(), raw.size());
    std::string out(bytes * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
    out.pop_back();
    return out;
}

std::string RandomCode(std::size_t length) {
    static constexpr char kAlphabet[] = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";  // 31 letters
    std::string out(length, '\0');
    // randombytes_uniform draws without modulo bias. The minus 1 leaves out the NUL that ends the
    // array, so the index runs from 0 to 30.
    for (char& c : out) c = kAlphabet[randombytes_uniform(sizeof kAlphabet - 1)];
    return out;
}

std::string HashSecret(std::string_view secret) {
    unsigned char digest[crypto_generichash_BYTES];
    // No key and no salt, so equal secrets give equal hashes and a stored hash can be looked up
    // directly.
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(secret.data()), secret.size(),
                       nullptr, 0);
    char hex[sizeof digest * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return std::string(hex, sizeof digest * 2);
}

PasswordCost PasswordCost::Interactive() {
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PasswordCost PasswordCost::Minimum() {
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

std::string HashPassword(std::string_view password, const PasswordCost& cost) {
    char out[crypto_pwhash_STRBYTES];
    GateGuard gate;
    // The resulting string carries its own salt and cost, so VerifyPassword needs no settings and
    // older hashes still verify after the cost is changed.
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), cost.opsLimit, cost.memLimitBytes,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return out;
}

bool VerifyPassword(std::string_view password, const std::string& hash) {
    // An empty hash, which HashPassword returns on failure, matches no password. This and an
    // overlong string are turned away before a slot is taken.
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    GateGuard gate;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void SetPasswordHashConcurrency(int count) { PasswordGate().SetLimit(count); }

}  // namespace cloud
