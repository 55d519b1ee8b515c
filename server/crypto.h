#pragma once
// The server's secrets: random tokens, their hashes, and password hashes.
//
// Tokens are 32 random bytes in URL-safe base64 (43 characters). Only their BLAKE2b hash (hex)
// is stored, so a copy of the database lets nobody in. Passwords are hashed with Argon2id
// (memory-hard); the cost is configurable, and the number of hashes computed at once is bounded
// so that a burst of logins cannot exhaust memory.
#include <cstddef>
#include <string>
#include <string_view>

namespace cloud {

// Initialises libsodium; call once before anything else here (idempotent).
void InitCrypto();

// `bytes` random bytes as URL-safe base64 without padding.
std::string RandomToken(std::size_t bytes = 32);
// `bytes` random bytes as lowercase hex.
std::string RandomHex(std::size_t bytes);
// `length` random characters from an alphabet without look-alikes (no 0/O, 1/I/L).
std::string RandomCode(std::size_t length);
// BLAKE2b-256 of `secret`, hex.
std::string HashSecret(std::string_view secret);

struct PasswordCost {
    unsigned long long opsLimit;
    std::size_t memLimitBytes;
    // Argon2id's interactive cost (64 MiB, 2 passes).
    static PasswordCost Interactive();
    // The smallest cost (tests only).
    static PasswordCost Minimum();
};

// The Argon2id hash string of `password` (an empty string when hashing failed).
std::string HashPassword(std::string_view password, const PasswordCost& cost);
// Whether `password` matches a hash string made by HashPassword.
bool VerifyPassword(std::string_view password, const std::string& hash);
// Limits the number of password hashes computed at once (default 2).
void SetPasswordHashConcurrency(int count);

}  // namespace cloud
