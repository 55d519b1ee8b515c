/*
 * Spends one token per allowed call from a bucket that refills with elapsed time. The key's hash
 * picks a shard, so threads wait on each other only within one shard.
 */
#include "server/rate_limiter.h"

#include <algorithm>
#include <functional>

namespace cloud {

bool RateLimiter::Allow(const std::string& key, const RateLimit& limit, Clock::time_point now) {
    Shard& shard = _shards[std::hash<std::string>{}(key) % _shards.size()];
    std::lock_guard lock(shard.mutex);
    // Every minute, drop the buckets that have refilled: they hold nothing worth keeping.
    if (now - shard.lastPrune > std::chrono::seconds(60)) {
        shard.lastPrune = now;
        for (auto it = shard.buckets.begin(); it != shard.buckets.end();) {
            if (now - it->second.last > std::chrono::seconds(600))
                it = shard.buckets.erase(it);
            else
                ++it;
        }
    }
    auto [it, fresh] = shard.buckets.try_emplace(key);
    Bucket& b = it->second;
    if (fresh) {
        b.tokens = limit.burst;
    } else {
        const double seconds = std::chrono::duration<double>(now - b.last).count();
        // With burst 5, perSecond 0.5 and 0.2 tokens, 4 seconds make 2.2; the call leaves 1.2.
        b.tokens = std::min(limit.burst, b.tokens + seconds * limit.perSecond);
    }
    // Set on refusal too, as that time is already credited.
    b.last = now;
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

}  // namespace cloud
