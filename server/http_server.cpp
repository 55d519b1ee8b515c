/*
 * Puts cpp-httplib in front of CloudApi: one handler copies a request into an ApiRequest, copies
 * the ApiResponse back with a request id, and logs a line. Error answers that the library makes
 * without that handler get their JSON in the error handler. Bind must succeed before Run, which
 * then blocks until Stop is called from another thread. The handler runs on several pool threads
 * at once, so whatever it reaches through _api has to bear concurrent calls.
 */
#include "server/http_server.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "server/crypto.h"
#include "server/log.h"

namespace cloud {

namespace {

// Request ids: a random prefix per process and a counter.
std::string NextRequestId() {
    // Both statics are set up once per process. Ids look like a1b2c3-1 and, for the 31st,
    // a1b2c3-1f, as the counter is written in hex; being atomic, it gives two threads different
    // numbers.
    static const std::string prefix = RandomHex(3);
    static std::atomic<unsigned long long> counter{0};
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%s-%llx", prefix.c_str(), ++counter);
    return buffer;
}

const char* CodeForStatus(int status) {
    switch (status) {
        case 400: return "bad_request";
        case 404: return "not_found";
        case 405: return "method_not_allowed";
        case 413: return "payload_too_large";
        case 414: return "uri_too_long";
        case 431: return "headers_too_large";
        // A status without an entry of its own falls back by class: 503 gives "internal", 415
        // gives "bad_request".
        default: return status >= 500 ? "internal" : "bad_request";
    }
}

}  // namespace

HttpServer::HttpServer(CloudApi& api, const ServerConfig& config)
    : _api(api), _config(config), _server(std::make_unique<httplib::Server>()) {
    const int threads = _config.threads;
    // The library calls this when it starts to listen and owns the pool it gets back.
    _server->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    _server->set_payload_max_length(_config.maxBodyBytes);
    _server->set_keep_alive_max_count(1000);
    // An open connection occupies a pool thread, so this idle limit of five seconds is what frees
    // threads from quiet clients.
    _server->set_keep_alive_timeout(5);
    _server->set_read_timeout(10);
    _server->set_write_timeout(10);
    _server->set_tcp_nodelay(true);

    // Captures this, so the HttpServer must outlive Run.
    auto handle = [this](const httplib::Request& req, httplib::Response& res) {
        const auto start = std::chrono::steady_clock::now();
        ApiRequest request;
        request.method = req.method;
        request.path = req.path;
        request.authorization = req.get_header_value("Authorization");
        request.body = req.body;
        request.remoteAddr = req.remote_addr;
        request.forwardedFor = req.get_header_value("X-Forwarded-For");
        request.requestId = NextRequestId();
        ApiResponse out = _api.Handle(request);
        res.status = out.status;
        res.set_content(out.body, "application/json");
        res.set_header("X-Request-Id", request.requestId);
        res.set_header("Cache-Control", "no-store");
        for (const auto& [k, v] : out.headers) res.set_header(k.c_str(), v);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        char timing[32];
        std::snprintf(timing, sizeof timing, "%.2fms", ms);
        std::string line = "rid=" + request.requestId + " " + req.method + " " + req.path + " " +
                           std::to_string(out.status) + " " + timing;
        if (!out.playerId.empty()) line += " player=" + out.playerId;
        if (!out.errorCode.empty()) line += " error=" + out.errorCode;
        LogLine(line);
    };
    // One catch-all pattern serves the five methods, which leaves routing, unknown paths included,
    // to CloudApi.
    for (const char* pattern : {R"(/.*)"}) {
        _server->Get(pattern, handle);
        _server->Post(pattern, handle);
        _server->Put(pattern, handle);
        _server->Delete(pattern, handle);
        _server->Patch(pattern, handle);
    }
    // Answers the library makes itself (a body over the limit, a malformed request) are JSON too.
    _server->set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request& req, httplib::Response& res) {
        // The library calls this handler for any status from 400 up, so error answers from the API
        // come through here too; they already have a body and pass unchanged.
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;  // one of ours
        const std::string rid = NextRequestId();
        const char* code = CodeForStatus(res.status);
        res.set_content(std::string("{\"code\":\"") + code + "\",\"message\":\"request refused\",\"requestId\":\"" +
                            rid + "\"}",
                        "application/json");
        res.set_header("X-Request-Id", rid);
        LogLine("rid=" + rid + " " + req.method + " " + req.path + " " + std::to_string(res.status) + " error=" + code);
        return httplib::Server::HandlerResponse::Handled;
    }));
    // Reached when handle throws, in which case its log line is skipped. The client gets a fixed
    // text, so the exception's own message does not leave the server.
    _server->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content("{\"code\":\"internal\",\"message\":\"internal error\"}", "application/json");
    });
}

HttpServer::~HttpServer() { Stop(); }

bool HttpServer::Bind(const std::string& host, int port, std::string& error) {
    if (port == 0) {
        const int bound = _server->bind_to_any_port(host);
        if (bound <= 0) {
            error = "cannot listen on " + host + ":0";
            return false;
        }
        // The number the system picked, which Port() then reports.
        _port = bound;
        return true;
    }
    if (!_server->bind_to_port(host, port)) {
        error = "cannot listen on " + host + ":" + std::to_string(port);
        return false;
    }
    _port = port;
    return true;
}

bool HttpServer::Run() { return _server->listen_after_bind(); }

void HttpServer::Stop() {
    if (_server) _server->stop();
}

bool HttpServer::WaitUntilRunning(int timeoutMs) const {
    // Polls every 2 ms and counts the sleeps, not the clock, so the real wait can run a little
    // over timeoutMs. With a timeout of 0 the loop is skipped and the last check alone answers.
    for (int waited = 0; waited < timeoutMs; waited += 2) {
        if (_server->is_running()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return _server->is_running();
}

}  // namespace cloud
