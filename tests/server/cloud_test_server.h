#pragma once
// CloudTestServer: a real quillo-cloud (store, API, HTTP server) on a free loopback port, in this
// process, for one test. The store is SQLite in a fresh folder, or the PostgreSQL database named
// by QUILLO_CLOUD_TEST_PG (scripts/pg-test-cluster sets it); without that variable the PostgreSQL
// runs are skipped. The clock can be moved on, so expiry is tested without waiting.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "server/api.h"
#include "server/crypto.h"
#include "server/http_server.h"
#include "server/log.h"
#include "server/store.h"

namespace cloudtest {

enum class Backend { Sqlite, Postgres };

inline void PrintTo(Backend backend, std::ostream* os) {
    *os << (backend == Backend::Sqlite ? "SQLite" : "PostgreSQL");
}

inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

// The PostgreSQL URL, or empty (then the test is skipped).
inline std::string PostgresUrl() {
    const char* url = std::getenv("QUILLO_CLOUD_TEST_PG");
    return url ? url : "";
}

#define QUILLO_SKIP_WITHOUT_BACKEND(backend)                                                        \
    if ((backend) == ::cloudtest::Backend::Postgres && ::cloudtest::PostgresUrl().empty())          \
    GTEST_SKIP() << "PostgreSQL run skipped: QUILLO_CLOUD_TEST_PG is not set (run the tests under " \
                    "scripts/pg-test-cluster run ...)"

// A fresh folder for one test.
inline std::filesystem::path FreshFolder(const std::string& tag) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name() + "_" + tag;
    for (char& c : name)
        if (c == '/') c = '_';
    auto path = std::filesystem::temp_directory_path() / ("quillo_cloud_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

// The tests keep the server's log lines to themselves: dropped, unless a ServerLog collects them.
inline void QuietServerLog() {
    cloud::SetLogSink([](const std::string&) {});
}

// Every log line the server writes while alive.
class ServerLog {
public:
    ServerLog() {
        cloud::SetLogSink([this](const std::string& line) {
            std::lock_guard lock(_mutex);
            _lines.push_back(line);
        });
    }
    ~ServerLog() { QuietServerLog(); }
    std::vector<std::string> Lines() const {
        std::lock_guard lock(_mutex);
        return _lines;
    }
    bool Contains(const std::string& text) const {
        for (const auto& line : Lines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

private:
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
};

class CloudTestServer {
public:
    static cloud::ServerConfig TestConfig() {
        cloud::ServerConfig c;
        c.passwordCost = cloud::PasswordCost::Minimum();
        c.threads = 16;
        c.dbConnections = 8;
        c.perAddress = {1e6, 1e6};
        c.perAccount = {1e6, 1e6};
        c.loginPerAddress = {1e6, 1e6};
        c.titleData = {{"motd", "welcome"}};
        return c;
    }

    explicit CloudTestServer(Backend backend, cloud::ServerConfig config = TestConfig()) : _config(config) {
        cloud::InitCrypto();
        static const bool quiet = (QuietServerLog(), true);
        (void)quiet;
        if (backend == Backend::Sqlite) {
            _folder = FreshFolder("db");
            _store = cloud::OpenStore("sqlite:" + (_folder / "cloud.db").string(), _config.dbConnections);
        } else {
            _store = cloud::OpenStore(PostgresUrl(), _config.dbConnections);
        }
        _api = std::make_unique<cloud::CloudApi>(*_store, _config, [this] { return Now(); });
        _http = std::make_unique<cloud::HttpServer>(*_api, _config);
        std::string error;
        if (!_http->Bind("127.0.0.1", 0, error)) throw std::runtime_error(error);
        _thread = std::thread([this] { _http->Run(); });
        _http->WaitUntilRunning(5000);
    }
    ~CloudTestServer() {
        Stop();
        std::error_code ignored;
        if (!_folder.empty()) std::filesystem::remove_all(_folder, ignored);
    }
    void Stop() {
        if (_http) _http->Stop();
        if (_thread.joinable()) _thread.join();
    }

    int Port() const { return _http->Port(); }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(Port()); }
    cloud::Store& Store() { return *_store; }
    // The SQLite database's folder (empty for PostgreSQL).
    const std::filesystem::path& Folder() const { return _folder; }
    const cloud::ServerConfig& Config() const { return _config; }

    // The server's clock: real time plus what the test moved it on. [Units: Unix s]
    std::int64_t Now() const {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                   .count() +
               _shift.load();
    }
    void Advance(std::int64_t seconds) { _shift += seconds; }

private:
    cloud::ServerConfig _config;
    std::filesystem::path _folder;
    std::unique_ptr<cloud::Store> _store;
    std::unique_ptr<cloud::CloudApi> _api;
    std::unique_ptr<cloud::HttpServer> _http;
    std::thread _thread;
    std::atomic<std::int64_t> _shift{0};
};

// A plain HTTP client for the tests that speak the wire format themselves.
struct Reply {
    int status = 0;
    nlohmann::json body;
    std::string raw;
    std::string requestId;
};

class RawClient {
public:
    explicit RawClient(int port) : _client("127.0.0.1", port) {
        _client.set_read_timeout(10);
        _client.set_tcp_nodelay(true);
    }
    // A body: text as it is, or JSON.
    struct Body {
        std::string text;
        Body() = default;
        Body(const char* t) : text(t) {}
        Body(std::string t) : text(std::move(t)) {}
        Body(const nlohmann::json& j) : text(j.dump()) {}
    };
    Reply Call(const std::string& method, const std::string& path, const Body& body = {},
               const std::string& token = "") {
        httplib::Headers headers;
        if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
        httplib::Result r = method == "GET"   ? _client.Get(path.c_str(), headers)
                            : method == "PUT" ? _client.Put(path.c_str(), headers, body.text, "application/json")
                                              : _client.Post(path.c_str(), headers, body.text, "application/json");
        Reply out;
        if (!r) return out;
        out.status = r->status;
        out.raw = r->body;
        out.body = nlohmann::json::parse(r->body, nullptr, false);
        out.requestId = r->get_header_value("X-Request-Id");
        return out;
    }
    // A device login; the reply's body holds the tokens.
    Reply LoginDevice(const std::string& deviceId) {
        return Call("POST", "/v1/login/device", nlohmann::json{{"deviceId", deviceId}, {"model", "test"}, {"os", "test"}});
    }
    Reply LoginAccount(const std::string& name, const std::string& password, bool create = true) {
        return Call("POST", "/v1/login/account",
                    nlohmann::json{{"name", name}, {"password", password}, {"create", create}});
    }

private:
    httplib::Client _client;
};

inline std::string Token(const Reply& login) {
    return login.body.is_object() && login.body.contains("sessionToken") ? login.body["sessionToken"].get<std::string>()
                                                                         : std::string();
}

// A device id no other test uses (the PostgreSQL database is shared by every test).
inline std::string UniqueDeviceId() { return "dev-" + cloud::RandomHex(16); }
// Percent-encodes every byte but letters and digits.
inline std::string EncodePath(const std::string& text) {
    std::string out;
    char buffer[4];
    for (unsigned char c : text) {
        if (std::isalnum(c)) {
            out += static_cast<char>(c);
        } else {
            std::snprintf(buffer, sizeof buffer, "%%%02X", c);
            out += buffer;
        }
    }
    return out;
}

inline std::string UniqueName() { return "u" + cloud::RandomHex(8); }

}  // namespace cloudtest
