#pragma once
// Store: everything quillo-cloud keeps, behind one interface with two implementations — SQLite
// (one file, the embedded default) and PostgreSQL (several server processes sharing a database).
//
// Secrets never reach the store in the clear: session tokens, refresh tokens, link codes and
// device ids arrive as hashes (server/crypto.h), passwords as memory-hard hash strings.
//
// Every operation is safe to call from many threads at once, and from several processes sharing
// one database. The user data of a player carries a version: PutUserData names the version the
// caller read and only succeeds when it is still the current one, so two writers can never
// silently overwrite each other.
//
// Times are Unix seconds. Failures of the database itself are thrown as StoreError.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace cloud {

struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct NewSession {
    std::string tokenHash;
    std::string refreshHash;
    std::string playerId;
    std::string deviceHash;  // empty unless the session came from a device login
    std::int64_t tokenExpires = 0;
    std::int64_t refreshExpires = 0;
};

struct Session {
    std::string playerId;
    std::string deviceHash;
    std::int64_t tokenExpires = 0;
};

enum class RefreshOutcome { Rotated, Unknown, Replayed };

struct UserData {
    std::int64_t version = 0;  // 0: nothing stored yet
    std::map<std::string, std::string> data;
};

struct PutResult {
    bool ok = false;
    std::int64_t version = 0;  // the new version, or the current one on a conflict
};

struct Account {
    std::string playerId;
    std::string passwordHash;
};

struct Profile {
    bool found = false;
    std::int64_t created = 0;
    std::int64_t lastLogin = 0;
    std::string accountName;  // empty without an account of ours
    int devices = 0;
};

struct Achievement {
    std::string id;
    double percent = 0;
    std::int64_t updated = 0;
};

class Store {
public:
    virtual ~Store() = default;

    // Creates the tables when missing (safe when several processes start at once).
    virtual void Migrate() = 0;

    // The player of a device. With `create`, an unknown device gets a new player with the id
    // `newPlayerId` (and `created` is set). Empty when unknown and not created.
    virtual std::string DevicePlayer(const std::string& deviceHash, const std::string& model,
                                     const std::string& os, bool create, const std::string& newPlayerId,
                                     bool& created, std::int64_t now) = 0;
    virtual std::optional<Account> FindAccount(const std::string& name) = 0;
    // A new player `playerId` with an account of ours. False when the name is taken.
    virtual bool CreateAccount(const std::string& name, const std::string& passwordHash,
                               const std::string& playerId, std::int64_t now) = 0;
    virtual void TouchLogin(const std::string& playerId, std::int64_t now) = 0;

    virtual void CreateSession(const NewSession& session) = 0;
    // The session of a token hash, when its token has not expired.
    virtual std::optional<Session> FindSession(const std::string& tokenHash, std::int64_t now) = 0;
    // Replaces the session's tokens when `oldRefreshHash` is its current, unexpired refresh token.
    // A refresh token that was already used once revokes its session (Replayed).
    virtual RefreshOutcome RotateRefresh(const std::string& oldRefreshHash, const NewSession& next,
                                         std::int64_t now, std::string& playerId) = 0;
    // Drops every session that came from the device.
    virtual void RevokeDeviceSessions(const std::string& deviceHash) = 0;

    virtual UserData GetUserData(const std::string& playerId) = 0;
    // Writes the given keys (others stay) when `expectedVersion` is the current version.
    virtual PutResult PutUserData(const std::string& playerId, std::int64_t expectedVersion,
                                  const std::map<std::string, std::string>& data) = 0;

    virtual void CreateLinkCode(const std::string& codeHash, const std::string& playerId,
                                std::int64_t expires) = 0;
    // Takes a link code once: its player, or empty when unknown, used or expired.
    virtual std::string ConsumeLinkCode(const std::string& codeHash, std::int64_t now) = 0;
    // Points the device at another player.
    virtual void MoveDevice(const std::string& deviceHash, const std::string& playerId) = 0;

    virtual Profile GetProfile(const std::string& playerId) = 0;

    // Raises the progress of one achievement to `percent` (a lower percent keeps the stored one:
    // two devices reporting in any order end on the higher). False when the player already holds
    // `maxCount` other achievements.
    virtual bool SetAchievement(const std::string& playerId, const std::string& id, double percent,
                                std::int64_t now, int maxCount) = 0;
    virtual std::vector<Achievement> Achievements(const std::string& playerId) = 0;

    // Removes expired sessions and link codes.
    virtual void Sweep(std::int64_t now) = 0;
};

// "sqlite:PATH" or "postgresql://..." (also "postgres://..."). Throws StoreError for another
// form or when the database cannot be opened. `connections`: the pool size.
std::unique_ptr<Store> OpenStore(const std::string& url, int connections);
std::unique_ptr<Store> OpenSqliteStore(const std::string& path, int connections);
std::unique_ptr<Store> OpenPostgresStore(const std::string& url, int connections);

}  // namespace cloud
