/*
 * Talks to the cloud service over HTTP on one worker thread and hands the answers to the thread
 * that polls. Each operation packs its arguments and callbacks into a job; the worker takes jobs
 * in order, lets Transport send the request, and turns the reply into a closure that calls either
 * done or failed. Poll runs those closures. The mutex guards both queues, the count of owed
 * answers and the stop flag, while the session tokens are touched only by jobs on the worker and
 * need no lock.
 */
#include "engine/services/http_cloud_service.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

namespace engine::services {

using nlohmann::json;

namespace {

struct Endpoint {
    std::string scheme, host, basePath;
    int port = 0;
};

// Splits an endpoint into scheme, host, port and base path. With "host:8443/base/" after the
// scheme, the host is "host", the port 8443 and the base path "/base"; without a port, https gets
// 443 and http 80. On false, `problem` says why and `out` may be partly filled.
bool ParseEndpoint(const std::string& text, Endpoint& out, std::string& problem) {
    const auto schemeEnd = text.find("://");
    if (schemeEnd == std::string::npos) {
        problem = "the endpoint must start with https:// or http://";
        return false;
    }
    out.scheme = text.substr(0, schemeEnd);
    if (out.scheme != "https" && out.scheme != "http") {
        problem = "the endpoint must start with https:// or http://";
        return false;
    }
    std::string rest = text.substr(schemeEnd + 3);
    const auto slash = rest.find('/');
    // Trailing slashes go because the request paths begin with one: "/base/" plus "/v1/player"
    // would otherwise double it.
    out.basePath = slash == std::string::npos ? "" : rest.substr(slash);
    while (!out.basePath.empty() && out.basePath.back() == '/') out.basePath.pop_back();
    std::string hostPort = rest.substr(0, slash);
    out.port = out.scheme == "https" ? 443 : 80;
    std::size_t colon = std::string::npos;
    // An IPv6 address is full of colons, so it comes in brackets and only a colon right after "]"
    // starts a port. The brackets are stripped here; Transport puts them back for the client.
    if (!hostPort.empty() && hostPort.front() == '[') {
        const auto close = hostPort.find(']');
        if (close == std::string::npos) {
            problem = "the endpoint's address is malformed";
            return false;
        }
        out.host = hostPort.substr(1, close - 1);
        if (close + 1 < hostPort.size() && hostPort[close + 1] == ':') colon = close + 1;
    } else {
        colon = hostPort.rfind(':');
        out.host = hostPort.substr(0, colon);
    }
    if (colon != std::string::npos) {
        const std::string port = hostPort.substr(colon + 1);
        // The order of the tests matters: std::stoi throws on empty or non-numeric text and on
        // overflow, so it runs only on one to five digits. "99999" gets that far and then fails
        // the range test.
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(port) < 1 || std::stoi(port) > 65535) {
            problem = "the endpoint's port is malformed";
            return false;
        }
        out.port = std::stoi(port);
    }
    if (out.host.empty()) {
        problem = "the endpoint names no host";
        return false;
    }
    // Request paths are appended to the base path, so a "?" or "#" in it would turn them into part
    // of a query or fragment.
    if (out.basePath.find_first_of("?#") != std::string::npos) {
        problem = "the endpoint may not hold a query";
        return false;
    }
    return true;
}

bool IsLoopback(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

// Outcome of one request. Status 0 means no HTTP answer came, with the reason in transportError;
// the body is null when the reply was not JSON.
struct Answer {
    int status = 0;
    json body;
    std::string transportError;
};

// Turns a failed answer into the error the caller sees. Each field's type is checked before it is
// read, since a get() on the wrong type throws. A 503 whose body is an HTML page still gets a
// code, "http_503", and the version stays -1 unless the service sent one.
CloudError ToError(const Answer& a) {
    CloudError e;
    e.status = a.status;
    if (a.status == 0) {
        e.code = "unreachable";
        e.message = a.transportError;
        return e;
    }
    if (a.body.is_object()) {
        if (a.body.contains("code") && a.body["code"].is_string()) e.code = a.body["code"].get<std::string>();
        if (a.body.contains("message") && a.body["message"].is_string())
            e.message = a.body["message"].get<std::string>();
        if (a.body.contains("version") && a.body["version"].is_number_integer())
            e.version = a.body["version"].get<std::int64_t>();
    }
    if (e.code.empty()) e.code = "http_" + std::to_string(a.status);
    return e;
}

// For a reply that came with status 200 but lacks what the operation needs. The status stays 200
// because the exchange itself worked; the code is what tells this case apart.
CloudError Malformed() {
    CloudError e;
    e.status = 200;
    e.code = "malformed_answer";
    e.message = "the service's answer could not be read";
    return e;
}

// Empty when the key is missing or holds another type, so callers treat both alike. contains()
// must come first: reading a missing key from a const json object is undefined.
std::string Text(const json& j, const char* key) {
    return j.is_object() && j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
}

// 0 when the key is missing or not an integer; a number written as 3600.0 counts as not an integer
// too.
std::int64_t Integer(const json& j, const char* key) {
    return j.is_object() && j.contains(key) && j[key].is_number_integer() ? j[key].get<std::int64_t>() : 0;
}

// Needs both the version and the data object, and leaves `out` untouched when either is missing.
// Values that are not text are skipped without failing the rest.
bool ReadUserData(const json& j, UserData& out) {
    if (!j.is_object() || !j.contains("version") || !j["version"].is_number_integer() || !j.contains("data") ||
        !j["data"].is_object())
        return false;
    out.version = j["version"].get<std::int64_t>();
    out.data.clear();
    for (const auto& [key, value] : j["data"].items())
        if (value.is_string()) out.data[key] = value.get<std::string>();
    return true;
}

}  // namespace

// The connection and the session, owned by the worker thread.
class HttpCloudService::Transport {
public:
    explicit Transport(const HttpCloudOptions& options) : _keeper(options.keeper) {
        std::string problem;
        // The first parse fills _endpoint; AcceptsEndpoint parses again and adds the rule about
        // plain http. A refused endpoint does not fail construction: no client is made, and each
        // request then answers with status 0 and this problem, which callers see as "unreachable".
        _valid = ParseEndpoint(options.endpoint, _endpoint, problem) && AcceptsEndpoint(options.endpoint, problem);
        _problem = problem;
        if (!_valid) return;
        const std::string host =
            _endpoint.host.find(':') != std::string::npos ? "[" + _endpoint.host + "]" : _endpoint.host;
        _client = std::make_unique<httplib::Client>(_endpoint.scheme + "://" + host + ":" +
                                                    std::to_string(_endpoint.port));
        _client->set_connection_timeout(options.connectTimeout);
        _client->set_read_timeout(options.readTimeout);
        _client->set_write_timeout(options.readTimeout);
        _client->set_keep_alive(true);
        _client->set_tcp_nodelay(true);
        // A redirect comes back as its 3xx status, which the operations report as a failure like
        // any status other than 200.
        _client->set_follow_location(false);
        if (_endpoint.scheme == "https") _client->enable_server_certificate_verification(true);
    }

    void Stop() {
        if (_client) _client->stop();
    }

    // One request. `auth`: with the session token (trading the refresh token for a new one when
    // the token has run out, and once more when the service refuses it).
    Answer Call(const std::string& method, const std::string& path, const json* body, bool auth) {
        if (!_valid) return {0, {}, _problem};
        if (auth) {
            if (_sessionToken.empty()) return NotLoggedIn();
            // A token known to have run out is traded before the request is sent, which spares a
            // round trip bound to be refused.
            if (std::chrono::steady_clock::now() >= _sessionExpires && !Renewed()) return NotLoggedIn();
        }
        Answer a = Send(method, path, body, auth);
        // A 401 can still come before the expected expiry, for instance when the service dropped
        // the session. One renewal and one resend follow; a second 401 goes to the caller. Logins
        // pass auth as false, so a refused password does not trigger a renewal.
        if (auth && a.status == 401 && Renewed()) a = Send(method, path, body, auth);
        return a;
    }

    // Keeps the tokens of a login answer; `kept`: the session is one the keeper keeps between runs.
    // False when the answer holds none.
    bool TakeSession(const json& j, std::string& playerId, bool kept) {
        // Set before TakeTokens, which reads it to decide whether the keeper gets the token. It
        // stays in force for the later renewals of the same session.
        _kept = kept;
        return TakeTokens(j, playerId);
    }

    // Opens a session from a refresh token of an earlier run: the answer of the refresh.
    Answer Resume(const std::string& refreshToken, std::string& playerId) {
        if (!_valid) return {0, {}, _problem};
        // Ends any earlier session first. With an empty refresh token, Refresh returns before its
        // own clearing, so without this line the old session would stay usable after a failed
        // resume.
        _sessionToken.clear();
        _refreshToken = refreshToken;
        // Set before Refresh, so that success hands the successor to the keeper and a refusal
        // makes it forget the spent token.
        _kept = true;
        return Refresh(playerId);
    }

private:
    bool TakeTokens(const json& j, std::string& playerId) {
        const std::string token = Text(j, "sessionToken");
        const std::string refresh = Text(j, "refreshToken");
        playerId = Text(j, "playerId");
        // All three or nothing: the stored tokens change only when the answer is complete.
        if (token.empty() || refresh.empty() || playerId.empty()) return false;
        _sessionToken = token;
        _refreshToken = refresh;
        // 3600 s becomes 3570, while 45 s stays 45, since taking 30 off a short life would leave
        // little of it. A missing value reads as 0: the token counts as expired at once and the
        // next authorised call renews first.
        std::int64_t seconds = Integer(j, "expiresIn");
        // Renew a little early, so a request never arrives with a token that ran out on the way.
        seconds = seconds > 60 ? seconds - 30 : seconds;
        _sessionExpires = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        // Kept before anything else is sent: the service expects this token next.
        if (_kept && _keeper) _keeper->Keep(_refreshToken);
        return true;
    }

    // Built in the shape of the service's own errors, so ToError reads it the same way although
    // nothing was sent.
    static Answer NotLoggedIn() {
        Answer a;
        a.status = 401;
        a.body = {{"code", "unauthorized"}, {"message", "not logged in"}};
        return a;
    }

    // Makes one attempt, with no renewal or retry; Refresh relies on that, as going through Call
    // could lead back into Refresh. Any method other than GET or PUT is sent as POST, and GET
    // ignores the payload.
    Answer Send(const std::string& method, const std::string& path, const json* body, bool auth) {
        httplib::Headers headers;
        if (auth) headers.emplace("Authorization", "Bearer " + _sessionToken);
        const std::string target = _endpoint.basePath + path;
        const std::string payload = body ? body->dump() : std::string();
        httplib::Result result = method == "GET"    ? _client->Get(target.c_str(), headers)
                                 : method == "PUT"  ? _client->Put(target.c_str(), headers, payload, "application/json")
                                                    : _client->Post(target.c_str(), headers, payload, "application/json");
        Answer a;
        // No HTTP answer at all: the status keeps its 0, which ToError reports as "unreachable".
        if (!result) {
            a.transportError = httplib::to_string(result.error());
            return a;
        }
        a.status = result->status;
        // The false turns parse exceptions off; bad text gives a discarded value instead. It is
        // replaced by null, so the readers' is_object() tests treat it as a body without fields.
        a.body = json::parse(result->body, nullptr, false);
        if (a.body.is_discarded()) a.body = json();
        return a;
    }

    bool Renewed() {
        std::string player;
        return Refresh(player).status == 200;
    }

    // Trades the refresh token for a new pair. An answer of 200 holds a session.
    Answer Refresh(std::string& player) {
        if (_refreshToken.empty()) return NotLoggedIn();
        // The body copies the token before the member is cleared below. The cleared member keeps a
        // spent token from being sent again: after a failure, a further Refresh stops at the test
        // above.
        const json body = {{"refreshToken", _refreshToken}};
        // A refresh token is spent by this call whatever its outcome.
        _refreshToken.clear();
        Answer a = Send("POST", "/v1/session/refresh", &body, false);
        if (a.status == 200 && TakeTokens(a.body, player)) return a;
        // Without a new pair the session is over. Later authorised calls answer 401 locally until
        // a login or resume succeeds.
        _sessionToken.clear();
        // Refused (unknown, spent or expired): the kept token is dead. Unanswered, or refused for
        // a passing reason (rate limit, outage), it may still open the session on a later run.
        if (_kept && _keeper && (a.status == 400 || a.status == 401)) _keeper->Forget();
        // Callers read 200 as "a session is held", so an answer without tokens must not keep that
        // status. The change comes after the test for Forget(), which has to see the status the
        // service really sent.
        if (a.status == 200) {
            a.status = 502;
            a.body = {{"code", "malformed_answer"}, {"message", "the service's refresh answer held no session"}};
        }
        return a;
    }

    // Not owned and may be null. It is called on the worker thread, so it has to outlive the
    // service that holds this transport.
    SessionKeeper* _keeper;
    bool _kept = false;  // the current session is one the keeper keeps
    Endpoint _endpoint;
    bool _valid = false;
    std::string _problem;
    std::unique_ptr<httplib::Client> _client;
    std::string _sessionToken;
    std::string _refreshToken;
    std::chrono::steady_clock::time_point _sessionExpires;
};

// Checks an endpoint without opening a connection, so a setting can be tested before a service is
// built from it. `problem` is written only on false.
bool HttpCloudService::AcceptsEndpoint(const std::string& endpoint, std::string& problem) {
    Endpoint e;
    if (!ParseEndpoint(endpoint, e, problem)) return false;
    if (e.scheme == "http" && !IsLoopback(e.host)) {
        problem = "plain http is only for a service on this machine; use https://";
        return false;
    }
    return true;
}

// The worker starts running inside this constructor and at once uses the transport, the mutex and
// the queues. Members are initialised in the order the class declares them, not the order written
// here, so _worker has to be declared after all of those.
HttpCloudService::HttpCloudService(HttpCloudOptions options)
    : _transport(std::make_unique<Transport>(options)), _worker([this] { WorkerLoop(); }) {}

// Jobs not yet started are dropped, and the callbacks of unanswered or unpolled operations do not
// run. The flag is set under the lock so the worker cannot miss it between testing its condition
// and going to sleep. Stop() then breaks off a request under way, so that join() need not wait out
// its timeout.
HttpCloudService::~HttpCloudService() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        _jobs.clear();
    }
    _wake.notify_all();
    _transport->Stop();
    _worker.join();
}

void HttpCloudService::Submit(Job job) {
    {
        std::lock_guard lock(_mutex);
        _jobs.push_back(std::move(job));
        // Counted under the same lock as the push, so Busy() is true from here until Poll takes
        // the answer, including the time the request is on its way.
        ++_owed;
    }
    _wake.notify_one();
}

void HttpCloudService::WorkerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(_mutex);
            // The condition covers spurious wake-ups and jobs queued while the worker was busy,
            // whose notification nobody was waiting for.
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            if (_stopping) return;
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        // Runs without the lock, so Submit, Poll and Busy do not wait for the network. One job
        // finishes before the next is taken, which keeps the requests in order and lets a login's
        // tokens serve the operations queued behind it.
        std::function<void()> answer = job(*_transport);
        std::lock_guard lock(_mutex);
        // The service is being destroyed and nobody will poll again, so the answer is dropped.
        if (_stopping) return;
        _answers.push_back(std::move(answer));
    }
}

void HttpCloudService::Poll() {
    // No allocation per frame: the two queues trade places, and a frame without answers only
    // looks at one under the lock.
    if (_polling) return;  // a callback that polls again waits for the next frame
    {
        std::lock_guard lock(_mutex);
        if (_answers.empty()) return;
        // _ready is empty at this point, as the last Poll cleared it, so the worker gets back an
        // empty queue that keeps its capacity.
        _ready.swap(_answers);
        // Lowered before the callbacks run: with 3 owed and 2 ready, Busy() already counts 1
        // inside them. An operation started from a callback raises it again.
        _owed -= static_cast<int>(_ready.size());
    }
    // The callbacks run outside the lock, so they may start new operations, which lock the mutex
    // in Submit. The flag keeps a nested Poll from swapping _ready while the loop walks it.
    _polling = true;
    for (auto& answer : _ready)
        if (answer) answer();
    _ready.clear();
    _polling = false;
}

bool HttpCloudService::Busy() const {
    std::lock_guard lock(_mutex);
    return _owed > 0;
}

namespace {

// The callback to run on the main thread for an answer that failed.
std::function<void()> Fail(CloudService::OnError failed, CloudError error) {
    return [failed = std::move(failed), error = std::move(error)] {
        if (failed) failed(error);
    };
}

// Counterpart of Fail for a result: the value travels inside the closure, from the worker to the
// thread that polls. An empty callback is allowed and simply does nothing.
template <typename T>
std::function<void()> Succeed(CloudService::OnResult<T> done, T value) {
    return [done = std::move(done), value = std::move(value)] {
        if (done) done(value);
    };
}

}  // namespace

void HttpCloudService::LoginWithDevice(DeviceLogin login, OnResult<LoginResult> done, OnError failed) {
    // The pattern of the operations below: a status other than 200 becomes the service's error, a
    // 200 without the needed fields becomes Malformed(), the rest succeeds. Logins send no session
    // token, as they are what obtains one.
    Submit([login = std::move(login), done = std::move(done), failed = std::move(failed)](Transport& t) {
        const json body = {{"deviceId", login.deviceId}, {"model", login.model}, {"os", login.os}};
        const Answer a = t.Call("POST", "/v1/login/device", &body, false);
        if (a.status != 200) return Fail(failed, ToError(a));
        LoginResult result;
        if (!t.TakeSession(a.body, result.playerId, false)) return Fail(failed, Malformed());
        return Succeed(done, result);
    });
}

void HttpCloudService::LoginWithAccount(AccountLogin login, OnResult<LoginResult> done, OnError failed) {
    Submit([login = std::move(login), done = std::move(done), failed = std::move(failed)](Transport& t) {
        const json body = {{"name", login.name}, {"password", login.password}, {"create", login.create}};
        const Answer a = t.Call("POST", "/v1/login/account", &body, false);
        if (a.status != 200) return Fail(failed, ToError(a));
        LoginResult result;
        // True marks the session as kept, so its refresh token reaches the keeper before `done` is
        // queued.
        if (!t.TakeSession(a.body, result.playerId, true)) return Fail(failed, Malformed());
        return Succeed(done, result);
    });
}

void HttpCloudService::ResumeSession(std::string refreshToken, OnResult<LoginResult> done, OnError failed) {
    Submit([token = std::move(refreshToken), done = std::move(done), failed = std::move(failed)](Transport& t) {
        LoginResult result;
        // Resume has already stored the tokens and player id when it answers 200, so no
        // TakeSession follows.
        const Answer a = t.Resume(token, result.playerId);
        if (a.status != 200) return Fail(failed, ToError(a));
        return Succeed(done, result);
    });
}

void HttpCloudService::GetPlayerInfo(OnResult<PlayerInfo> done, OnError failed) {
    Submit([done = std::move(done), failed = std::move(failed)](Transport& t) {
        const Answer a = t.Call("GET", "/v1/player", nullptr, true);
        if (a.status != 200) return Fail(failed, ToError(a));
        PlayerInfo info;
        const json& j = a.body;
        info.playerId = Text(j, "playerId");
        // The player id and user data are required; account, profile and title data may be missing
        // and leave their defaults. A player id that was found also proves the body is an object,
        // which makes the lookups below valid.
        if (info.playerId.empty() || !j.contains("userData") || !ReadUserData(j["userData"], info.userData))
            return Fail(failed, Malformed());
        if (j.contains("account") && j["account"].is_object()) {
            info.accountName = Text(j["account"], "name");
            info.devices = static_cast<int>(Integer(j["account"], "devices"));
        }
        if (j.contains("profile") && j["profile"].is_object()) {
            info.created = Integer(j["profile"], "created");
            info.lastLogin = Integer(j["profile"], "lastLogin");
        }
        if (j.contains("titleData") && j["titleData"].is_object())
            for (const auto& [key, value] : j["titleData"].items())
                if (value.is_string()) info.titleData[key] = value.get<std::string>();
        return Succeed(done, info);
    });
}

void HttpCloudService::GetUserData(OnResult<UserData> done, OnError failed) {
    Submit([done = std::move(done), failed = std::move(failed)](Transport& t) {
        const Answer a = t.Call("GET", "/v1/userdata", nullptr, true);
        if (a.status != 200) return Fail(failed, ToError(a));
        UserData data;
        if (!ReadUserData(a.body, data)) return Fail(failed, Malformed());
        return Succeed(done, data);
    });
}

void HttpCloudService::UpdateUserData(std::int64_t version, UserDataMap data, OnResult<std::int64_t> done,
                                      OnError failed) {
    // Only the given keys are sent, and the service compares the versions. If 7 is sent while the
    // service holds 9, it answers 409 and ToError passes the 9 on in CloudError::version; nothing
    // is merged or retried here.
    Submit([version, data = std::move(data), done = std::move(done), failed = std::move(failed)](Transport& t) {
        const json body = {{"version", version}, {"data", data}};
        const Answer a = t.Call("PUT", "/v1/userdata", &body, true);
        if (a.status != 200) return Fail(failed, ToError(a));
        if (!a.body.is_object() || !a.body.contains("version") || !a.body["version"].is_number_integer())
            return Fail(failed, Malformed());
        return Succeed(done, a.body["version"].get<std::int64_t>());
    });
}

void HttpCloudService::CreateLinkCode(OnResult<LinkCode> done, OnError failed) {
    Submit([done = std::move(done), failed = std::move(failed)](Transport& t) {
        const json body = json::object();
        const Answer a = t.Call("POST", "/v1/link-code", &body, true);
        if (a.status != 200) return Fail(failed, ToError(a));
        LinkCode code{Text(a.body, "code"), static_cast<int>(Integer(a.body, "expiresIn"))};
        // Only the code is required; a missing lifetime is passed on as 0.
        if (code.code.empty()) return Fail(failed, Malformed());
        return Succeed(done, code);
    });
}

void HttpCloudService::Link(std::string code, OnResult<LoginResult> done, OnError failed) {
    Submit([code = std::move(code), done = std::move(done), failed = std::move(failed)](Transport& t) {
        const json body = {{"code", code}};
        // Sent with the current session, so a login must come first. The answer's tokens then
        // replace that session's, and later operations act on the joined account.
        const Answer a = t.Call("POST", "/v1/link", &body, true);
        if (a.status != 200) return Fail(failed, ToError(a));
        LoginResult result;
        // The device's identifier signs in to the joined account: this session is not kept.
        if (!t.TakeSession(a.body, result.playerId, false)) return Fail(failed, Malformed());
        return Succeed(done, result);
    });
}

void HttpCloudService::SetAchievement(std::string id, double percent, OnResult<AchievementProgress> done,
                                      OnError failed) {
    Submit([id = std::move(id), percent, done = std::move(done), failed = std::move(failed)](Transport& t) {
        // The id goes into the path: only the characters the service accepts, nothing to escape.
        for (char c : id)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.') || id.size() > 64)
                return Fail(failed, CloudError{400, "invalid_field", "the achievement id holds a character it may not"});
        const json body = {{"percent", percent}};
        const Answer a = t.Call("PUT", "/v1/achievements/" + id, &body, true);
        if (a.status != 200) return Fail(failed, ToError(a));
        return Succeed(done, AchievementProgress{id, a.body.value("percent", percent)});
    });
}

void HttpCloudService::ListAchievements(OnResult<std::vector<AchievementProgress>> done, OnError failed) {
    Submit([done = std::move(done), failed = std::move(failed)](Transport& t) {
        const Answer a = t.Call("GET", "/v1/achievements", nullptr, true);
        if (a.status != 200) return Fail(failed, ToError(a));
        // A missing list fails the whole answer, while a single entry without a numeric percent is
        // only skipped. An empty list is a valid result.
        if (!a.body.is_object() || !a.body.contains("achievements") || !a.body["achievements"].is_array())
            return Fail(failed, Malformed());
        std::vector<AchievementProgress> list;
        for (const auto& entry : a.body["achievements"])
            if (entry.is_object() && entry.contains("percent") && entry["percent"].is_number())
                list.push_back({Text(entry, "id"), entry["percent"].get<double>()});
        return Succeed(done, list);
    });
}

}  // namespace engine::services
