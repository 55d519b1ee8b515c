// quillo-cloud-load: N clients × M user-data updates against running quillo-cloud servers.
//
//   quillo-cloud-load --targets 127.0.0.1:8787[,127.0.0.1:8788] --clients N --updates M [--share K]
//
// Every client logs in with its own device id, then does M read-modify-write updates of a
// counter in "Data": PUT with the version it read; on a 409 it reads again and retries. With
// --share K, K clients share each account (so their writes collide). Clients take the targets in
// turn (a client-side load balancer). At the end every account's counter must equal the updates
// that succeeded on it (no update lost), and no client may ever see a version lower than one it
// saw before. Prints one JSON line: requests, seconds, requests per second, p50/p99/max latency
// of single requests, conflicts, lost updates and versions gone backwards; exits 1 on any loss.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

struct Target {
    std::string host;
    int port;
};

struct Stats {
    std::vector<double> latenciesMs;
    long conflicts = 0;
    long backwards = 0;
    long errors = 0;
    long reconnects = 0;
};

std::string RandomId() {
    static thread_local std::mt19937_64 rng(std::random_device{}());
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "load-%016llx%016llx", static_cast<unsigned long long>(rng()),
                  static_cast<unsigned long long>(rng()));
    return buffer;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<Target> targets;
    int clients = 8, updates = 100, share = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--targets") {
            std::size_t start = 0;
            while (start < value.size()) {
                const std::size_t end = std::min(value.find(',', start), value.size());
                const std::string t = value.substr(start, end - start);
                const auto colon = t.rfind(':');
                targets.push_back({t.substr(0, colon), std::stoi(t.substr(colon + 1))});
                start = end + 1;
            }
        } else if (flag == "--clients") {
            clients = std::stoi(value);
        } else if (flag == "--updates") {
            updates = std::stoi(value);
        } else if (flag == "--share") {
            share = std::max(1, std::stoi(value));
        } else {
            std::fprintf(stderr, "quillo-cloud-load: unknown flag %s\n", flag.c_str());
            return 2;
        }
    }
    if (targets.empty()) {
        std::fprintf(stderr, "usage: quillo-cloud-load --targets HOST:PORT[,...] --clients N --updates M [--share K]\n");
        return 2;
    }

    // One device id per account; clients of one account share it (and so the account).
    const int accounts = (clients + share - 1) / share;
    std::vector<std::string> deviceIds(accounts);
    for (auto& id : deviceIds) id = RandomId();
    std::vector<std::atomic<long>> succeeded(accounts);

    std::vector<Stats> stats(clients);
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            const Target& target = targets[c % targets.size()];
            httplib::Client client(target.host, target.port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_read_timeout(10);
            Stats& s = stats[c];
            s.latenciesMs.reserve(updates * 2 + 4);
            auto timed = [&](auto&& call) {
                const auto start = Clock::now();
                auto result = call();
                s.latenciesMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                return result;
            };
            const int account = c / share;
            // A connection refused or reset before any answer is tried again, as a game client does.
            auto postLogin = [&] {
                return client.Post("/v1/login/device",
                                   json{{"deviceId", deviceIds[account]}, {"model", "load"}, {"os", "load"}}.dump(),
                                   "application/json");
            };
            httplib::Result login = postLogin();
            for (int attempt = 0; !login && attempt < 3; ++attempt) {
                ++s.reconnects;
                std::this_thread::sleep_for(std::chrono::milliseconds(50 << attempt));
                login = postLogin();
            }
            std::string token;
            if (login && login->status == 200) token = json::parse(login->body)["sessionToken"];
            const httplib::Headers auth{{"Authorization", "Bearer " + token}};
            ++ready;
            while (!go) std::this_thread::yield();
            if (token.empty()) {
                std::fprintf(stderr, "login failed: %s\n",
                             login ? std::to_string(login->status).c_str() : httplib::to_string(login.error()).c_str());
                ++s.errors;
                return;
            }
            std::int64_t version = 0, lastSeen = 0;
            long counter = 0;
            bool known = share == 1;  // alone on its account, a client knows the copy it wrote
            for (int u = 0; u < updates; ++u) {
                for (int attempt = 0;; ++attempt) {
                    if (!known) {
                        httplib::Result got = timed([&] { return client.Get("/v1/userdata", auth); });
                        if (!got || got->status != 200) {
                            std::fprintf(stderr, "read failed: %s\n",
                                         got ? std::to_string(got->status).c_str() : httplib::to_string(got.error()).c_str());
                            ++s.errors;
                            break;
                        }
                        const json body = json::parse(got->body);
                        version = body["version"];
                        counter = body["data"].contains("Data") ? std::stol(body["data"]["Data"].get<std::string>()) : 0;
                        if (version < lastSeen) ++s.backwards;
                        lastSeen = std::max(lastSeen, version);
                    }
                    const std::string payload =
                        json{{"version", version},
                             {"data", {{"Data", std::to_string(counter + 1)}, {"UpdateDate", std::to_string(u + 1)}}}}
                            .dump();
                    httplib::Result put = timed([&] { return client.Put("/v1/userdata", auth, payload, "application/json"); });
                    if (put && put->status == 200) {
                        const std::int64_t next = json::parse(put->body)["version"];
                        if (next <= lastSeen) ++s.backwards;
                        lastSeen = version = next;
                        ++counter;
                        ++succeeded[account];
                        break;
                    }
                    if (put && put->status == 409) {
                        ++s.conflicts;
                        known = false;
                        continue;
                    }
                    // A kept-alive connection the server closed between two requests: the client
                    // connects again and repeats the request (whether it landed is read back).
                    if (!put && attempt < 3) {
                        ++s.reconnects;
                        httplib::Result back = client.Get("/v1/userdata", auth);
                        if (back && back->status == 200) {
                            const json body = json::parse(back->body);
                            const long stored =
                                body["data"].contains("Data") ? std::stol(body["data"]["Data"].get<std::string>()) : 0;
                            if (body["version"] == version + 1 && stored == counter + 1) {  // it landed
                                lastSeen = version = version + 1;
                                ++counter;
                                ++succeeded[account];
                                break;
                            }
                        }
                        known = false;
                        continue;
                    }
                    std::fprintf(stderr, "write failed: %s\n",
                                 put ? std::to_string(put->status).c_str() : httplib::to_string(put.error()).c_str());
                    ++s.errors;
                    break;
                }
                known = share == 1;
            }
        });
    }
    while (ready < clients) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto start = Clock::now();
    go = true;
    for (auto& t : threads) t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    // Every account's counter against the updates that succeeded on it.
    long lost = 0;
    httplib::Client check(targets[0].host, targets[0].port);
    for (int a = 0; a < accounts; ++a) {
        httplib::Result login = check.Post("/v1/login/device", json{{"deviceId", deviceIds[a]}}.dump(), "application/json");
        if (!login || login->status != 200) {
            ++lost;
            continue;
        }
        const std::string token = json::parse(login->body)["sessionToken"];
        httplib::Result got = check.Get("/v1/userdata", {{"Authorization", "Bearer " + token}});
        const json body = json::parse(got->body);
        const long counter = body["data"].contains("Data") ? std::stol(body["data"]["Data"].get<std::string>()) : 0;
        lost += std::labs(succeeded[a] - counter) + (body["version"] != succeeded[a].load() ? 1 : 0);
    }

    std::vector<double> all;
    long conflicts = 0, backwards = 0, errors = 0, reconnects = 0;
    for (const Stats& s : stats) {
        reconnects += s.reconnects;
        all.insert(all.end(), s.latenciesMs.begin(), s.latenciesMs.end());
        conflicts += s.conflicts;
        backwards += s.backwards;
        errors += s.errors;
    }
    std::sort(all.begin(), all.end());
    auto pct = [&](double p) { return all.empty() ? 0.0 : all[std::min(all.size() - 1, static_cast<std::size_t>(p * all.size()))]; };
    const json report = {{"clients", clients},      {"updates", updates},
                         {"share", share},          {"targets", targets.size()},
                         {"requests", all.size()},  {"seconds", seconds},
                         {"requestsPerSecond", all.size() / seconds},
                         {"p50ms", pct(0.50)},      {"p99ms", pct(0.99)},
                         {"maxMs", all.empty() ? 0.0 : all.back()},
                         {"conflicts", conflicts},  {"lost", lost},
                         {"backwards", backwards},  {"errors", errors},
                         {"reconnects", reconnects}};
    std::printf("%s\n", report.dump().c_str());
    return lost == 0 && backwards == 0 && errors == 0 ? 0 : 1;
}
