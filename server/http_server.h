#pragma once
// HttpServer: quillo-cloud's HTTP front — reads requests (bodies up to the configured limit),
// hands them to CloudApi, writes its JSON answers with an X-Request-Id, and logs one line per
// request (method, path, status, time, player; never a header or a body).
#include <memory>
#include <string>

#include "server/api.h"
#include "server/config.h"

namespace httplib {
class Server;
}

namespace cloud {

class HttpServer {
public:
    HttpServer(CloudApi& api, const ServerConfig& config);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds the listening socket; port 0 picks a free port. False with `error` when it cannot.
    bool Bind(const std::string& host, int port, std::string& error);
    // The bound port.
    int Port() const { return _port; }
    // Serves until Stop(). Returns false when serving failed.
    bool Run();
    // Stops serving (any thread).
    void Stop();
    // Waits until Run() serves (or `timeoutMs` passed).
    bool WaitUntilRunning(int timeoutMs) const;

private:
    CloudApi& _api;
    ServerConfig _config;
    std::unique_ptr<httplib::Server> _server;
    int _port = 0;
};

}  // namespace cloud
