#include "game/persistence/date_ticks.h"

#include <chrono>
#include <ctime>

std::int64_t DateTicks::LocalNow() {
    const auto now = std::chrono::system_clock::now();
    const std::int64_t micros =
        std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    return FromUnix(micros, local.tm_gmtoff);
}

std::int64_t DateTicks::UtcNow() {
    const auto now = std::chrono::system_clock::now();
    return FromUnix(std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count(), 0);
}

std::int64_t DateTicks::LocalToUtc(std::int64_t localTicks) {
    // The offset at the moment the ticks name (read as if they were UTC; near a daylight-saving
    // change this can be an hour off, once, for a date that is then only compared).
    const std::int64_t unixSeconds = (localTicks - kUnixEpochTicks) / kTicksPerSecond;
    const std::time_t seconds = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&seconds, &local);
    return localTicks - static_cast<std::int64_t>(local.tm_gmtoff) * kTicksPerSecond;
}
