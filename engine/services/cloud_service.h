#pragma once
// CloudService: a cloud back-end for sign-in and per-player data, as the game uses it. Game-agnostic:
// it knows accounts, a text map per player with a version, and achievements — nothing of what the
// texts hold.
//
// Every operation is asynchronous: it returns at once, and exactly one of its two callbacks runs
// later, inside Poll(), on the thread that calls Poll() (the main thread, once per frame).
// Requests are sent one after another in the order they were made, so an operation made after
// another sees its effect. While no login has succeeded, the calls that need one fail with
// status 401 (delivered through Poll() like any other answer).
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine::services {

struct CloudError {
    int status = 0;       // the HTTP status; 0 when the service could not be reached
    std::string code;     // the service's error code ("version_conflict", "unauthorized", ...)
    std::string message;  // readable text
    std::int64_t version = -1;  // on a version conflict: the current version
    // "status code: message", for the log.
    std::string Report() const;
};

struct DeviceLogin {
    std::string deviceId;  // a secret: random per install, never logged
    std::string model;
    std::string os;
};

struct AccountLogin {
    std::string name;
    std::string password;  // a secret: never logged
    bool create = true;    // make the account when the name is free
};

// Where a session that outlives the process is kept between runs. A session opened with an
// account (or resumed from a kept refresh token) hands every refresh token it is given to Keep(),
// on the client's own thread, before any further request is sent: the token the service expects
// next is always the one kept. Forget() runs when the service refused the kept token (spent,
// replayed or expired). Device sessions and sessions joined by a link code are never kept.
class SessionKeeper {
public:
    virtual ~SessionKeeper() = default;
    virtual void Keep(const std::string& refreshToken) = 0;  // a secret: never logged
    virtual void Forget() = 0;
};

struct LoginResult {
    std::string playerId;
};

using UserDataMap = std::map<std::string, std::string>;

struct UserData {
    std::int64_t version = 0;  // 0: nothing stored yet
    UserDataMap data;
};

struct PlayerInfo {
    std::string playerId;
    std::string accountName;  // empty without an account
    int devices = 0;
    std::int64_t created = 0;    // [Units: Unix s]
    std::int64_t lastLogin = 0;  // [Units: Unix s]
    UserData userData;
    std::map<std::string, std::string> titleData;
};

struct LinkCode {
    std::string code;
    int expiresIn = 0;  // [Units: s]
};

struct AchievementProgress {
    std::string id;
    double percent = 0;
};

class CloudService {
public:
    using OnError = std::function<void(const CloudError&)>;
    template <typename T>
    using OnResult = std::function<void(const T&)>;

    virtual ~CloudService() = default;

    // Logs in with the device's identifier, creating the account on first use.
    virtual void LoginWithDevice(DeviceLogin login, OnResult<LoginResult> done, OnError failed) = 0;
    // Logs in with an account name and password (created when `create` and the name is free).
    virtual void LoginWithAccount(AccountLogin login, OnResult<LoginResult> done, OnError failed) = 0;
    // Opens a new session from a refresh token kept from an earlier run (the token is spent and
    // its successor handed to the SessionKeeper). A refused token fails with status 401.
    virtual void ResumeSession(std::string refreshToken, OnResult<LoginResult> done, OnError failed) = 0;
    // The player, account, profile, user data and title data in one answer.
    virtual void GetPlayerInfo(OnResult<PlayerInfo> done, OnError failed) = 0;
    // Every key of the player's user data, with its version.
    virtual void GetUserData(OnResult<UserData> done, OnError failed) = 0;
    // Writes the given keys when `version` is still the current one; the result is the new
    // version. A stale version fails with status 409, code "version_conflict" and the current
    // version in CloudError::version.
    virtual void UpdateUserData(std::int64_t version, UserDataMap data, OnResult<std::int64_t> done,
                                OnError failed) = 0;
    // A one-time code with which another device joins this account.
    virtual void CreateLinkCode(OnResult<LinkCode> done, OnError failed) = 0;
    // Joins this device to the account of a link code; from then on the device's login opens that
    // account.
    virtual void Link(std::string code, OnResult<LoginResult> done, OnError failed) = 0;
    virtual void SetAchievement(std::string id, double percent, OnResult<AchievementProgress> done,
                                OnError failed) = 0;
    virtual void ListAchievements(OnResult<std::vector<AchievementProgress>> done, OnError failed) = 0;

    // Runs the callbacks of the answers that arrived since the last call. Never waits.
    virtual void Poll() = 0;
    // Whether answers are still owed.
    virtual bool Busy() const = 0;
};

}  // namespace engine::services
