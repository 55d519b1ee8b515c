// quillo-cloud: the sign-in and cloud-save service of Quillo. See `quillo-cloud --help` and the
// README's "Cloud service" section.
#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "server/api.h"
#include "server/config.h"
#include "server/crypto.h"
#include "server/http_server.h"
#include "server/log.h"
#include "server/store.h"

namespace {

// The database address without a password, for the start-up line.
std::string Printable(const std::string& url) {
    const auto scheme = url.find("://");
    const auto at = url.find('@');
    if (scheme == std::string::npos || at == std::string::npos || at < scheme) return url;
    const auto colon = url.find(':', scheme + 3);
    if (colon == std::string::npos || colon > at) return url;
    return url.substr(0, colon) + ":***" + url.substr(at);
}

}  // namespace

// Exits with 2 on a bad command line, 1 when starting or serving fails, and 0 after --help or a
// stop by signal.
int main(int argc, char** argv) {
    cloud::ServerConfig config;
    bool help = false;
    std::string error;
    if (!cloud::ParseCommandLine(argc, argv, config, help, error)) {
        std::fprintf(stderr, "quillo-cloud: %s\n\n%s", error.c_str(), cloud::kUsage);
        return 2;
    }
    if (help) {
        std::fputs(cloud::kUsage, stdout);
        return 0;
    }

    // SIGINT and SIGTERM are taken by one thread (below), never by a request thread.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit this mask, so it is set before any are started. sigwait below also needs the
    // signals blocked, or their default action would end the process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed then fails with an error and does not kill the
    // process.
    signal(SIGPIPE, SIG_IGN);

    try {
        cloud::InitCrypto();
        // Store, api and server are declared in the order they depend on each other, so they are
        // destroyed in reverse and none outlives what it refers to.
        std::unique_ptr<cloud::Store> store = cloud::OpenStore(config.db, config.dbConnections);
        cloud::CloudApi api(*store, config);
        cloud::HttpServer server(api, config);
        if (!server.Bind(config.host, config.port, error)) {
            std::fprintf(stderr, "quillo-cloud: %s\n", error.c_str());
            return 1;
        }
        std::printf("quillo-cloud listening on %s:%d (%s)\n", config.host.c_str(), server.Port(),
                    Printable(config.db).c_str());
        // Standard output is fully buffered when it goes to a pipe or file; without the flush, a
        // program waiting there for the chosen port would not see this line.
        std::fflush(stdout);

        std::mutex mutex;
        std::condition_variable wake;
        bool stopping = false;
        std::thread signals([&] {
            int which = 0;
            sigwait(&stopSignals, &which);
            cloud::LogLine("stopping on signal " + std::to_string(which));
            {
                std::lock_guard lock(mutex);
                // Set under the mutex, so the change cannot slip in between the sweeper's test of
                // it and its wait.
                stopping = true;
            }
            wake.notify_all();
            server.Stop();
        });
        // Expired sessions and link codes are removed every ten minutes.
        std::thread sweeper([&] {
            std::unique_lock lock(mutex);
            // The wait gives false when ten minutes pass without a stop, which runs a sweep, and
            // true as soon as stopping is set, which ends the thread. The lock is let go during
            // the sweep so that a slow database does not hold up the stop.
            while (!wake.wait_for(lock, std::chrono::minutes(10), [&] { return stopping; })) {
                lock.unlock();
                try {
                    store->Sweep(std::chrono::duration_cast<std::chrono::seconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count());
                } catch (const std::exception& e) {
                    // An exception leaving the thread would terminate the process; caught here,
                    // the sweep is simply tried again at the next turn.
                    cloud::LogLine(std::string("sweep failed: ") + e.what());
                }
                lock.lock();
            }
        });
        const bool served = server.Run();
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        // Run can fail without a signal having come, and the join below would then wait for good
        // on sigwait. SIGTERM is blocked, so it is handed to sigwait and does not kill the
        // process.
        if (!served) kill(getpid(), SIGTERM);  // lets the signal thread end
        signals.join();
        sweeper.join();
        return served ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillo-cloud: %s\n", e.what());
        return 1;
    }
}
