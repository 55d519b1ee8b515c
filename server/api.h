#pragma once
// CloudApi: the operations of quillo-cloud, independent of the HTTP library. Every request comes
// in as method, path, bearer header, body and peer address, and leaves as a status and a JSON body.
//
//   GET  /v1/health                         {"status":"ok"}
//   POST /v1/login/device   {deviceId, model, os}           → {playerId, sessionToken, refreshToken, expiresIn}
//   POST /v1/login/account  {name, password, create}        → the same
//   POST /v1/session/refresh {refreshToken}                 → the same (the old refresh token is spent)
//   GET  /v1/player                          → {playerId, account, profile, userData, titleData}
//   GET  /v1/userdata                        → {version, data: {key: text}}
//   PUT  /v1/userdata       {version, data}  → {version} | 409 {code, message, version}
//   POST /v1/link-code                       → {code, expiresIn}
//   POST /v1/link           {code}           → the login answer, for the code's player
//   PUT  /v1/achievements/{id} {percent}     → {id, percent}
//   GET  /v1/achievements                    → {achievements: [{id, percent, updated}]}
//
// Every call but health and the logins needs "Authorization: Bearer <session token>"; without a
// valid, unexpired one it gets 401 and changes nothing. Errors are {"code", "message",
// "requestId"}. Bodies are checked field by field: unknown fields, wrong types and texts out of
// their length or alphabet are refused with 400 before anything is stored.
//
// The user data holds only "Settings", "Data" (texts) and "UpdateDate" (decimal digits). A write
// names the version it read; a stale version gets 409 with the current one and changes nothing.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "server/config.h"
#include "server/rate_limiter.h"
#include "server/store.h"

namespace cloud {

struct ApiRequest {
    std::string method;
    std::string path;
    std::string authorization;  // the Authorization header
    std::string body;
    std::string remoteAddr;
    std::string forwardedFor;  // the X-Forwarded-For header
    std::string requestId;
};

struct ApiResponse {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string playerId;  // for the log line
    std::string errorCode;  // for the log line
};

class CloudApi {
public:
    // Unix seconds now.
    using Clock = std::function<std::int64_t()>;

    CloudApi(Store& store, ServerConfig config, Clock clock = {});

    ApiResponse Handle(const ApiRequest& request);

    // The keys the user data accepts.
    static bool IsUserDataKey(const std::string& key);

private:
    struct Caller {
        std::string playerId;
        std::string deviceHash;
    };

    ApiResponse LoginDevice(const ApiRequest& r);
    ApiResponse LoginAccount(const ApiRequest& r);
    ApiResponse Refresh(const ApiRequest& r);
    ApiResponse Player(const Caller& c);
    ApiResponse GetUserData(const Caller& c);
    ApiResponse PutUserData(const ApiRequest& r, const Caller& c);
    ApiResponse LinkCode(const ApiRequest& r, const Caller& c);
    ApiResponse Link(const ApiRequest& r, const Caller& c);
    ApiResponse PutAchievement(const ApiRequest& r, const Caller& c, const std::string& id);
    ApiResponse ListAchievements(const Caller& c);

    // A new session for `playerId`, answered as the login answer.
    ApiResponse IssueSession(const std::string& playerId, const std::string& deviceHash);
    std::string ClientAddress(const ApiRequest& r) const;

    Store& _store;
    ServerConfig _config;
    Clock _clock;
    RateLimiter _limiter;
    std::string _dummyPasswordHash;
};

}  // namespace cloud
