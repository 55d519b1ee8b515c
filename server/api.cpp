/*
 * Turns one request into a status and a JSON body. Handle checks in a fixed order: address limit,
 * body size, health, logins, path and method, session, account limit, and only then runs the
 * operation. Operations that take a body read it through ParseObject, which fills a Refusal on
 * failure, and hand the store hashes of tokens and codes instead of their plain texts. Device
 * logins, account logins and linking all end in IssueSession, while a refresh builds its own
 * answer because the store swaps the session in one call. Exceptions are turned into 503 or 500
 * answers in Handle.
 */
#include "server/api.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "server/crypto.h"
#include "server/log.h"

namespace cloud {

using nlohmann::json;

namespace {

// Bytes for each text, as size() counts them. With three accepted keys, one write carries at most
// 96 KiB of text.
constexpr std::size_t kMaxUserDataText = 32 * 1024;
constexpr int kMaxJsonDepth = 8;
// Counted without the dash: LinkCode shows 5 + 5 characters, and Link takes 10 or 11 bytes.
constexpr std::size_t kLinkCodeLength = 10;

// What a parse helper leaves behind when it returns false. The caller turns it into an Error
// answer and adds the request id, which the helper does not know.
struct Refusal {
    int status;
    std::string code;
    std::string message;
};

// Operations that run after the session check may pass an empty `requestId`, since Handle stamps
// it in afterwards. The login operations must pass the real one, because Handle returns their
// answers untouched.
ApiResponse Error(int status, std::string code, std::string message, const std::string& requestId) {
    ApiResponse r;
    r.status = status;
    r.errorCode = code;
    r.body = json{{"code", code}, {"message", std::move(message)}, {"requestId", requestId}}.dump();
    return r;
}

ApiResponse Ok(const json& body) {
    ApiResponse r;
    r.body = body.dump();
    return r;
}

// Nesting deeper than `limit` (counted outside strings) is refused before parsing.
bool ShallowEnough(const std::string& text, int limit) {
    // Braces and brackets share one count: with a limit of 2, {"a":[1]} passes and {"a":[[1]]}
    // stops at its third opening. Unbalanced text is not judged here; the parser refuses it.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // A backslash skips the character after it, so an escaped quote does not end the
            // string and let brackets inside it be counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > limit) return false;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

// The body as a JSON object whose fields are all in `allowed`. An empty body reads as {}.
bool ParseObject(const std::string& body, std::initializer_list<const char*> allowed, json& out, Refusal& refusal) {
    // Lets a call without required fields, such as LinkCode, come with no body at all. Where
    // fields are required, the caller's own field checks refuse the empty object.
    if (body.empty()) {
        out = json::object();
        return true;
    }
    if (!ShallowEnough(body, kMaxJsonDepth)) {
        refusal = {400, "invalid_json", "the body is nested too deeply"};
        return false;
    }
    // The `false` turns exceptions off: bad text gives a discarded value and a 400, where a throw
    // would reach Handle and become a 500. The parser refuses malformed UTF-8 as well, so the high
    // bytes PrintableChar lets through belong to valid sequences.
    out = json::parse(body, nullptr, false);
    if (out.is_discarded() || !out.is_object()) {
        refusal = {400, "invalid_json", "the body must be a JSON object"};
        return false;
    }
    for (const auto& [key, value] : out.items()) {
        bool known = false;
        for (const char* a : allowed) known = known || key == a;
        if (!known) {
            refusal = {400, "unknown_field", "unknown field"};
            return false;
        }
    }
    return true;
}

// The shape a bearer token must have before the store is asked about it. Refresh demands the same
// length and alphabet through TextField and IdChar, so a change to what RandomToken gives has to
// be made in both places, or new tokens would be refused.
bool IsTokenText(const std::string& s) {
    if (s.size() != 43) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) return false;
    return true;
}

// A text field: present (unless optional), a string, `min`..`max` bytes, every byte accepted.
bool TextField(const json& body, const char* name, std::size_t min, std::size_t max, bool (*accept)(unsigned char),
               std::string& out, Refusal& refusal, bool optional = false) {
    if (!body.contains(name)) {
        // An absent optional field leaves `out` as the caller set it. A field that is present has
        // to pass every check below even when optional, and a JSON null counts as present, so it
        // is refused.
        if (optional) return true;
        refusal = {400, "missing_field", std::string("\"") + name + "\" is required"};
        return false;
    }
    const json& v = body[name];
    if (!v.is_string()) {
        refusal = {400, "invalid_field", std::string("\"") + name + "\" must be a text"};
        return false;
    }
    const std::string& s = v.get_ref<const std::string&>();
    if (s.size() < min || s.size() > max) {
        refusal = {400, "invalid_field",
                   std::string("\"") + name + "\" must be " + std::to_string(min) + " to " + std::to_string(max) +
                       " bytes"};
        return false;
    }
    // Read as unsigned char so that bytes above 0x7f arrive as 128 to 255; the <cctype> functions
    // used by the accept functions are undefined for negative values.
    for (unsigned char c : s)
        if (!accept(c)) {
            refusal = {400, "invalid_field", std::string("\"") + name + "\" holds a character it may not"};
            return false;
        }
    out = s;
    return true;
}

bool IdChar(unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; }
// Upper case is refused here, so LoginAccount has to lower the name before TextField sees it:
// "Bob" is then accepted as "bob".
bool NameChar(unsigned char c) { return std::islower(c) || std::isdigit(c) || c == '-' || c == '_' || c == '.'; }
// Printable text (UTF-8 bytes above 0x7f allowed), no control characters.
bool PrintableChar(unsigned char c) { return c >= 0x20 && c != 0x7f; }
// Anything but NUL, which no text column takes.
bool NotNul(unsigned char c) { return c != 0; }

bool IsDecimalInt64(const std::string& s) {
    // No sign is accepted, but leading zeros are, as long as the whole text stays within 19
    // digits.
    if (s.empty() || s.size() > 19) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    // At equal length, text order is number order, so this compares without a conversion that
    // could overflow: a text ending in 5807 passes and the next number, ending in 5808, is
    // refused.
    if (s.size() == 19 && s > "9223372036854775807") return false;
    return true;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Wall-clock seconds mean the same in every process, unlike a steady clock's, so expiry times made
// from them can be compared later.
std::int64_t SystemNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// The store is held by reference and must outlive this object. An empty `clock` falls back to
// SystemNow. `config` has been moved from by the time the body runs, so the body reads `_config`.
// The hash concurrency is set before the first password hash is made.
CloudApi::CloudApi(Store& store, ServerConfig config, Clock clock)
    : _store(store), _config(std::move(config)), _clock(clock ? std::move(clock) : Clock(&SystemNow)) {
    SetPasswordHashConcurrency(_config.passwordHashConcurrency);
    // Logins with an unknown name still spend one hash, so their timing tells nothing.
    _dummyPasswordHash = HashPassword(RandomToken(), _config.passwordCost);
}

// Case counts, so "settings" is refused. PutUserData spells out the same three keys in its error
// text; a new key needs both changed.
bool CloudApi::IsUserDataKey(const std::string& key) {
    return key == "Settings" || key == "Data" || key == "UpdateDate";
}

std::string CloudApi::ClientAddress(const ApiRequest& r) const {
    // Behind a trusted reverse proxy, the client is the last address the proxy added.
    for (const std::string& proxy : _config.trustedProxies) {
        // The header is read only when the direct peer is a configured proxy, since any client can
        // send one.
        if (proxy != r.remoteAddr || r.forwardedFor.empty()) continue;
        // For "a, b" this takes " b", trimmed below to "b". Without a comma rfind gives npos, and
        // npos + 1 wraps to 0, so the whole header is taken.
        std::string last = r.forwardedFor.substr(r.forwardedFor.rfind(',') + 1);
        const auto first = last.find_first_not_of(' ');
        if (first == std::string::npos) break;
        last = last.substr(first, last.find_last_not_of(' ') - first + 1);
        // An overlong entry, like a blank one, falls back to the proxy's own address, which keeps
        // the limiter's keys short.
        if (last.size() <= 64) return last;
        break;
    }
    return r.remoteAddr;
}

ApiResponse CloudApi::Handle(const ApiRequest& r) {
    const std::string& rid = r.requestId;
    try {
        const std::string address = ClientAddress(r);
        // One limiter serves four kinds of key, and the prefix keeps them from colliding: "a:" for
        // requests by address, "l:" for logins by address, "n:" for logins by account name and
        // "p:" for calls by player. An account login passes through the first three.
        if (!_limiter.Allow("a:" + address, _config.perAddress)) {
            ApiResponse e = Error(429, "rate_limited", "too many requests from this address", rid);
            e.headers.emplace_back("Retry-After", "1");
            return e;
        }
        if (r.body.size() > _config.maxBodyBytes)
            return Error(413, "payload_too_large", "the body is too large", rid);

        if (r.path == "/v1/health") {
            if (r.method != "GET") return Error(405, "method_not_allowed", "use GET", rid);
            return Ok({{"status", "ok"}});
        }
        // These paths are served before the session lookup because their callers have no session
        // token yet, or one that has expired.
        const bool login = r.path == "/v1/login/device" || r.path == "/v1/login/account" ||
                           r.path == "/v1/session/refresh";
        if (login) {
            if (r.method != "POST") return Error(405, "method_not_allowed", "use POST", rid);
            if (!_limiter.Allow("l:" + address, _config.loginPerAddress)) {
                ApiResponse e = Error(429, "rate_limited", "too many logins from this address", rid);
                e.headers.emplace_back("Retry-After", "1");
                return e;
            }
            if (r.path == "/v1/login/device") return LoginDevice(r);
            if (r.path == "/v1/login/account") return LoginAccount(r);
            return Refresh(r);
        }

        // Which operation, before the session is looked at, so an unknown path is a 404 for all.
        enum class Op { None, Player, GetData, PutData, LinkCode, Link, PutAchievement, ListAchievements };
        // `op` alone cannot tell a wrong method from a wrong path, so `knownPath` does: DELETE on
        // /v1/player leaves Op::None with a known path and gets 405, while an unlisted path gets
        // 404.
        Op op = Op::None;
        bool knownPath = true;
        std::string achievementId;
        const std::string kAchievementPrefix = "/v1/achievements/";
        if (r.path == "/v1/player") {
            op = r.method == "GET" ? Op::Player : Op::None;
        } else if (r.path == "/v1/userdata") {
            op = r.method == "GET" ? Op::GetData : r.method == "PUT" ? Op::PutData : Op::None;
        } else if (r.path == "/v1/link-code") {
            op = r.method == "POST" ? Op::LinkCode : Op::None;
        } else if (r.path == "/v1/link") {
            op = r.method == "POST" ? Op::Link : Op::None;
        } else if (r.path == "/v1/achievements") {
            op = r.method == "GET" ? Op::ListAchievements : Op::None;
        } else if (r.path.rfind(kAchievementPrefix, 0) == 0) {
            // The list path has no trailing slash and was matched above. The prefix with nothing
            // after it gives an empty id, which PutAchievement refuses.
            achievementId = r.path.substr(kAchievementPrefix.size());
            op = r.method == "PUT" ? Op::PutAchievement : Op::None;
        } else {
            knownPath = false;
        }
        if (!knownPath) return Error(404, "not_found", "no such operation", rid);
        if (op == Op::None) return Error(405, "method_not_allowed", "this method is not used here", rid);

        // The session.
        const std::string kBearer = "Bearer ";
        // rfind from position 0 can match only at the start, so it works as a prefix test. A token
        // of the wrong shape is refused here without costing a store lookup.
        if (r.authorization.rfind(kBearer, 0) != 0 || !IsTokenText(r.authorization.substr(kBearer.size())))
            return Error(401, "unauthorized", "a session token is required", rid);
        // Sessions are found by the token's hash, the form in which IssueSession and Refresh hand
        // them to the store, so HashSecret must give the same result for the same text.
        const auto session = _store.FindSession(HashSecret(r.authorization.substr(kBearer.size())), _clock());
        if (!session) return Error(401, "unauthorized", "the session token is unknown or expired", rid);
        const Caller caller{session->playerId, session->deviceHash};
        // Counted by player, so all sessions and devices of one player share this allowance. It
        // has to come after the lookup, which is what tells the player.
        if (!_limiter.Allow("p:" + caller.playerId, _config.perAccount)) {
            ApiResponse e = Error(429, "rate_limited", "too many requests for this account", rid);
            e.headers.emplace_back("Retry-After", "1");
            // Set by hand because this return skips the stamping after the switch.
            e.playerId = caller.playerId;
            return e;
        }

        ApiResponse out;
        switch (op) {
            case Op::Player: out = Player(caller); break;
            case Op::GetData: out = GetUserData(caller); break;
            case Op::PutData: out = PutUserData(r, caller); break;
            case Op::LinkCode: out = LinkCode(r, caller); break;
            case Op::Link: out = Link(r, caller); break;
            case Op::PutAchievement: out = PutAchievement(r, caller, achievementId); break;
            case Op::ListAchievements: out = ListAchievements(caller); break;
            case Op::None: break;
        }
        // An id that is already set is kept: Link answers through IssueSession with the player it
        // linked to, not the one who called.
        if (out.playerId.empty()) out.playerId = caller.playerId;
        if (out.status >= 400 && !out.errorCode.empty()) {
            // Re-stamp errors with the request id.
            json body = json::parse(out.body, nullptr, false);
            if (body.is_object()) {
                body["requestId"] = rid;
                out.body = body.dump();
            }
        }
        return out;
    } catch (const StoreError& e) {
        // The cause goes to the log only; the client gets a general text with the request id, by
        // which the log line can be found.
        LogLine("rid=" + rid + " store error: " + e.what());
        return Error(503, "unavailable", "the service is unavailable; try again", rid);
    } catch (const std::exception& e) {
        LogLine("rid=" + rid + " internal error: " + e.what());
        return Error(500, "internal", "internal error", rid);
    }
}

// The plain tokens leave only in this answer, and the store receives their hashes, so they cannot
// be read back later. An empty `deviceHash` marks an account login, and Link relies on that to
// refuse such sessions.
ApiResponse CloudApi::IssueSession(const std::string& playerId, const std::string& deviceHash) {
    const std::int64_t now = _clock();
    const std::string token = RandomToken();
    const std::string refresh = RandomToken();
    _store.CreateSession({HashSecret(token), HashSecret(refresh), playerId, deviceHash, now + _config.sessionSeconds,
                          now + _config.refreshSeconds});
    ApiResponse r = Ok({{"playerId", playerId},
                        {"sessionToken", token},
                        {"refreshToken", refresh},
                        {"expiresIn", _config.sessionSeconds}});
    r.playerId = playerId;
    return r;
}

ApiResponse CloudApi::LoginDevice(const ApiRequest& r) {
    json body;
    Refusal no;
    std::string deviceId, model, os;
    if (!ParseObject(r.body, {"deviceId", "model", "os"}, body, no) ||
        !TextField(body, "deviceId", 16, 128, IdChar, deviceId, no) ||
        !TextField(body, "model", 0, 128, PrintableChar, model, no, true) ||
        !TextField(body, "os", 0, 128, PrintableChar, os, no, true))
        return Error(no.status, no.code, no.message, r.requestId);
    // The "device:" prefix keeps this hash apart from that of the same text used as a token or a
    // link code. Changing it would cut known devices off from their players.
    const std::string deviceHash = HashSecret("device:" + deviceId);
    bool created = false;
    const std::int64_t now = _clock();
    // RandomHex(16) supplies an id in case the device has no player yet. The answer uses the id
    // the store returns, and TouchLogin runs only for a player that was there before.
    const std::string player = _store.DevicePlayer(deviceHash, model, os, true, RandomHex(16), created, now);
    if (player.empty()) return Error(503, "unavailable", "the account could not be made", r.requestId);
    if (!created) _store.TouchLogin(player, now);
    return IssueSession(player, deviceHash);
}

// Serves both login and registration. With "create" and a name that already exists, the flag has
// no effect: the password is checked as in a plain login.
ApiResponse CloudApi::LoginAccount(const ApiRequest& r) {
    json body;
    Refusal no;
    std::string name, password;
    if (!ParseObject(r.body, {"name", "password", "create"}, body, no))
        return Error(no.status, no.code, no.message, r.requestId);
    // Names are compared without case.
    if (body.contains("name") && body["name"].is_string()) body["name"] = Lower(body["name"].get<std::string>());
    if (!TextField(body, "name", 3, 32, NameChar, name, no) || !TextField(body, "password", 8, 256, NotNul, password, no))
        return Error(no.status, no.code, no.message, r.requestId);
    bool create = false;
    if (body.contains("create")) {
        if (!body["create"].is_boolean())
            return Error(400, "invalid_field", "\"create\" must be true or false", r.requestId);
        create = body["create"].get<bool>();
    }
    // Counted by name, so tries on one account from many addresses share one allowance. It stands
    // before the password hashing, which is the costly part.
    if (!_limiter.Allow("n:" + name, _config.loginPerAddress)) {
        ApiResponse e = Error(429, "rate_limited", "too many logins for this name", r.requestId);
        e.headers.emplace_back("Retry-After", "1");
        return e;
    }
    const std::int64_t now = _clock();
    auto account = _store.FindAccount(name);
    if (!account && create) {
        const std::string hash = HashPassword(password, _config.passwordCost);
        if (hash.empty()) return Error(503, "unavailable", "the password could not be hashed", r.requestId);
        const std::string player = RandomHex(16);
        // False means that the name was taken since FindAccount. The account is then read again
        // and falls through to the password check, so of two simultaneous requests with the same
        // name and password, the second is logged in to the player the first one made.
        if (_store.CreateAccount(name, hash, player, now)) return IssueSession(player, "");
        account = _store.FindAccount(name);  // made by another request just now
    }
    if (!account) {
        // The result is dropped, as only the time spent matters. The 401 that follows has the same
        // code and text as the one for a wrong password.
        VerifyPassword(password, _dummyPasswordHash);
        return Error(401, "bad_credentials", "wrong name or password", r.requestId);
    }
    if (!VerifyPassword(password, account->passwordHash))
        return Error(401, "bad_credentials", "wrong name or password", r.requestId);
    _store.TouchLogin(account->playerId, now);
    return IssueSession(account->playerId, "");
}

ApiResponse CloudApi::Refresh(const ApiRequest& r) {
    json body;
    Refusal no;
    std::string refresh;
    if (!ParseObject(r.body, {"refreshToken"}, body, no) ||
        !TextField(body, "refreshToken", 43, 43, IdChar, refresh, no))
        return Error(no.status, no.code, no.message, r.requestId);
    const std::int64_t now = _clock();
    const std::string token = RandomToken();
    const std::string nextRefresh = RandomToken();
    // Player and device stay empty because this request does not know them; the store holds the
    // old session and gives the player back through `player`.
    NewSession next{HashSecret(token), HashSecret(nextRefresh), "", "", now + _config.sessionSeconds,
                    now + _config.refreshSeconds};
    std::string player;
    // The new pair is made beforehand so that spending the old token and storing its successor is
    // one store call. The plain tokens are sent only when the outcome is Rotated; otherwise they
    // are dropped.
    switch (_store.RotateRefresh(HashSecret(refresh), next, now, player)) {
        case RefreshOutcome::Rotated: {
            ApiResponse out = Ok({{"playerId", player},
                                  {"sessionToken", token},
                                  {"refreshToken", nextRefresh},
                                  {"expiresIn", _config.sessionSeconds}});
            out.playerId = player;
            return out;
        }
        case RefreshOutcome::Replayed:
            LogLine("rid=" + r.requestId + " a spent refresh token was used again; its session is revoked");
            return Error(401, "unauthorized", "the refresh token was already used; log in again", r.requestId);
        case RefreshOutcome::Unknown: break;
    }
    return Error(401, "unauthorized", "the refresh token is unknown or expired", r.requestId);
}

// Gathers what a client needs after login in one answer. The user data version in it is the one a
// following PUT has to name, so no separate read is needed first. A player without an account name
// gets null for it.
ApiResponse CloudApi::Player(const Caller& c) {
    const Profile p = _store.GetProfile(c.playerId);
    const UserData data = _store.GetUserData(c.playerId);
    // Starts as an object so that empty title data is sent as {} and not as null.
    json title = json::object();
    for (const auto& [k, v] : _config.titleData) title[k] = v;
    return Ok({{"playerId", c.playerId},
               {"account",
                {{"name", p.accountName.empty() ? json(nullptr) : json(p.accountName)}, {"devices", p.devices}}},
               {"profile", {{"created", p.created}, {"lastLogin", p.lastLogin}}},
               {"userData", {{"version", data.version}, {"data", data.data}}},
               {"titleData", title}});
}

ApiResponse CloudApi::GetUserData(const Caller& c) {
    const UserData data = _store.GetUserData(c.playerId);
    return Ok({{"version", data.version}, {"data", data.data}});
}

// All values are checked and copied into `data` before the single store call, so one bad field
// keeps the whole write from happening.
ApiResponse CloudApi::PutUserData(const ApiRequest& r, const Caller& c) {
    json body;
    Refusal no;
    if (!ParseObject(r.body, {"version", "data"}, body, no)) return Error(no.status, no.code, no.message, "");
    // The sign test also catches numbers too large for 64 signed bits: 18446744073709551615 is
    // parsed as unsigned, reads as -1 here and is refused. 1.0 is refused because it is not an
    // integer in JSON's parsed form.
    if (!body.contains("version") || !body["version"].is_number_integer() || body["version"].get<std::int64_t>() < 0)
        return Error(400, "invalid_field", "\"version\" must be the version read (an integer, 0 or more)", "");
    if (!body.contains("data") || !body["data"].is_object() || body["data"].empty())
        return Error(400, "invalid_field", "\"data\" must be an object of texts", "");
    std::map<std::string, std::string> data;
    for (const auto& [key, value] : body["data"].items()) {
        if (!IsUserDataKey(key))
            return Error(400, "unknown_key", "the user data takes only Settings, Data and UpdateDate", "");
        if (!value.is_string()) return Error(400, "invalid_field", "every user data value must be a text", "");
        const std::string& text = value.get_ref<const std::string&>();
        if (text.size() > kMaxUserDataText) return Error(400, "invalid_field", "a user data text is too long", "");
        if (text.find('\0') != std::string::npos)
            return Error(400, "invalid_field", "a user data text may not hold NUL", "");
        if (key == "UpdateDate" && !IsDecimalInt64(text))
            return Error(400, "invalid_update_date", "\"UpdateDate\" must be decimal digits (a 64-bit tick count)",
                         "");
        data[key] = text;
    }
    const PutResult put = _store.PutUserData(c.playerId, body["version"].get<std::int64_t>(), data);
    // If a client read version 4 and another write has since made it 5, its PUT naming 4 ends here
    // and the answer carries 5. The body is parsed again only to add that field to the usual error
    // form.
    if (!put.ok) {
        ApiResponse e = Error(409, "version_conflict", "the user data changed since it was read", "");
        json j = json::parse(e.body);
        j["version"] = put.version;
        e.body = j.dump();
        return e;
    }
    return Ok({{"version", put.version}});
}

ApiResponse CloudApi::LinkCode(const ApiRequest& r, const Caller& c) {
    json body;
    Refusal no;
    // With no allowed fields, only an empty body or {} passes.
    if (!ParseObject(r.body, {}, body, no)) return Error(no.status, no.code, no.message, "");
    const std::string code = RandomCode(kLinkCodeLength);
    // The code is hashed without its dash, so Link has to strip the dash before it hashes, and
    // both must use the "link:" prefix.
    _store.CreateLinkCode(HashSecret("link:" + code), c.playerId, _clock() + _config.linkCodeSeconds);
    // The dash is for reading only: ABCDEFGHJK is shown as ABCDE-FGHJK.
    return Ok({{"code", code.substr(0, 5) + "-" + code.substr(5)}, {"expiresIn", _config.linkCodeSeconds}});
}

ApiResponse CloudApi::Link(const ApiRequest& r, const Caller& c) {
    json body;
    Refusal no;
    std::string code;
    if (!ParseObject(r.body, {"code"}, body, no) ||
        !TextField(body, "code", kLinkCodeLength, kLinkCodeLength + 1, PrintableChar, code, no))
        return Error(no.status, no.code, no.message, "");
    // Brings a typed code back to the form LinkCode hashed: "abcde-fghjk" becomes "ABCDEFGHJK".
    std::string normal;
    for (char ch : code)
        if (ch != '-') normal += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // Eleven characters without a dash pass the length check above and are refused here. The
    // alphabet leaves out 0, 1, I, L and O, and has to cover all that RandomCode can draw, or
    // codes just given out would be refused.
    if (normal.size() != kLinkCodeLength || normal.find_first_not_of("23456789ABCDEFGHJKMNPQRSTUVWXYZ") != std::string::npos)
        return Error(400, "invalid_field", "\"code\" is not a link code", "");
    // Tested before the code is consumed, so a call from an account's session does not use it up.
    if (c.deviceHash.empty())
        return Error(400, "device_session_required", "only a device's session can be linked", "");
    const std::string target = _store.ConsumeLinkCode(HashSecret("link:" + normal), _clock());
    if (target.empty()) return Error(404, "invalid_code", "the link code is unknown, used or expired", "");
    // The order matters: the new session carries the same device hash, so revoking after
    // IssueSession would end it too. The caller's present token stops working, and the answer's
    // tokens take its place.
    _store.MoveDevice(c.deviceHash, target);
    _store.RevokeDeviceSessions(c.deviceHash);
    LogLine("rid=" + r.requestId + " device of player " + c.playerId + " linked to player " + target);
    return IssueSession(target, c.deviceHash);
}

ApiResponse CloudApi::PutAchievement(const ApiRequest& r, const Caller& c, const std::string& id) {
    if (id.empty() || id.size() > 64) return Error(400, "invalid_field", "the achievement id must be 1 to 64 characters", "");
    // A slash is not accepted, so a longer path such as /v1/achievements/x/y ends here with a 400.
    for (unsigned char ch : id)
        if (!(IdChar(ch) || ch == '.'))
            return Error(400, "invalid_field", "the achievement id holds a character it may not", "");
    json body;
    Refusal no;
    if (!ParseObject(r.body, {"percent"}, body, no)) return Error(no.status, no.code, no.message, "");
    if (!body.contains("percent") || !body["percent"].is_number())
        return Error(400, "invalid_field", "\"percent\" must be a number from 0 to 100", "");
    const double percent = body["percent"].get<double>();
    // NaN would slip through both comparisons, as each is false for it, so isfinite is tested as
    // well.
    if (!std::isfinite(percent) || percent < 0 || percent > 100)
        return Error(400, "invalid_field", "\"percent\" must be a number from 0 to 100", "");
    // The limit is passed down so that checking it and writing are one store call, not a count
    // here followed by a write.
    if (!_store.SetAchievement(c.playerId, id, percent, _clock(), _config.maxAchievements))
        return Error(409, "too_many_achievements", "this player holds the most achievements allowed", "");
    return Ok({{"id", id}, {"percent", percent}});
}

ApiResponse CloudApi::ListAchievements(const Caller& c) {
    // Starts as an array so that a player with no achievements gets [] and not null.
    json list = json::array();
    for (const Achievement& a : _store.Achievements(c.playerId))
        list.push_back({{"id", a.id}, {"percent", a.percent}, {"updated", a.updated}});
    return Ok({{"achievements", list}});
}

}  // namespace cloud
