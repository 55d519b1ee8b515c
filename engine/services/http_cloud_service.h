#pragma once
// HttpCloudService: CloudService over quillo-cloud's HTTP/JSON interface.
//
// One worker thread sends the requests in order; the answers wait in a queue until Poll() runs
// their callbacks on the caller's thread, so a slow or unreachable service never holds up a
// frame. The session token is kept in memory only; when it has expired the worker trades the
// refresh token for a new pair once and repeats the request. The refresh token of an account
// session also goes to the options' SessionKeeper at every rotation, so a later run can resume
// the session without the password.
//
// Endpoints: "https://HOST[:PORT]" for anything reachable from outside, "http://" only for a
// loopback address (127.0.0.1, ::1, localhost) — tokens never cross a network in the clear.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/services/cloud_service.h"

namespace engine::services {

struct HttpCloudOptions {
    std::string endpoint;  // "https://cloud.example.net" or "http://127.0.0.1:8787"
    std::chrono::milliseconds connectTimeout{3000};
    std::chrono::milliseconds readTimeout{5000};
    // Keeps account sessions between runs (see SessionKeeper); null: kept in memory only. It
    // outlives the service and is called on the worker thread.
    SessionKeeper* keeper = nullptr;
};

class HttpCloudService final : public CloudService {
public:
    // Whether `endpoint` is one this client talks to (see above); `problem` says why not.
    static bool AcceptsEndpoint(const std::string& endpoint, std::string& problem);

    explicit HttpCloudService(HttpCloudOptions options);
    // Stops the worker; answers still owed are dropped (their callbacks never run).
    ~HttpCloudService() override;

    void LoginWithDevice(DeviceLogin login, OnResult<LoginResult> done, OnError failed) override;
    void LoginWithAccount(AccountLogin login, OnResult<LoginResult> done, OnError failed) override;
    void ResumeSession(std::string refreshToken, OnResult<LoginResult> done, OnError failed) override;
    void GetPlayerInfo(OnResult<PlayerInfo> done, OnError failed) override;
    void GetUserData(OnResult<UserData> done, OnError failed) override;
    void UpdateUserData(std::int64_t version, UserDataMap data, OnResult<std::int64_t> done,
                        OnError failed) override;
    void CreateLinkCode(OnResult<LinkCode> done, OnError failed) override;
    void Link(std::string code, OnResult<LoginResult> done, OnError failed) override;
    void SetAchievement(std::string id, double percent, OnResult<AchievementProgress> done,
                        OnError failed) override;
    void ListAchievements(OnResult<std::vector<AchievementProgress>> done, OnError failed) override;

    void Poll() override;
    bool Busy() const override;

    class Transport;  // the HTTP connection, used by the worker only

private:
    using Job = std::function<std::function<void()>(Transport&)>;
    // Queues `job` for the worker; what it returns is run by Poll().
    void Submit(Job job);
    void WorkerLoop();

    std::unique_ptr<Transport> _transport;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;
    std::deque<std::function<void()>> _answers;
    std::deque<std::function<void()>> _ready;  // main thread only
    bool _polling = false;
    int _owed = 0;
    bool _stopping = false;
    std::thread _worker;
};

}  // namespace engine::services
