#pragma once
// RateLimiter: token buckets by key ("a:ADDRESS", "p:PLAYER", ...), safe from many threads.
// Each process keeps its own buckets, so behind a load balancer with N processes a client can get
// up to N times the rate. Idle buckets are forgotten, so the table stays small.
#include <array>
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/config.h"

namespace cloud {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;
    // Takes one token from the bucket of `key`; false when it is empty.
    bool Allow(const std::string& key, const RateLimit& limit, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point last;
    };
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Bucket> buckets;
        Clock::time_point lastPrune;
    };
    std::array<Shard, 16> _shards;
};

}  // namespace cloud
