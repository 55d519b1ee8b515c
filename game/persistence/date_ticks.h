#pragma once
// DateTicks: dates as the save file stores them — 100 ns ticks since 0001-01-01 00:00, in the
// player's local time (so a date read back shows the wall-clock time it was saved at).
#include <cstdint>

class DateTicks {
public:
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    // Ticks from 0001-01-01 to 1970-01-01.
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    // The largest date-time: 9999-12-31 23:59:59.9999999.
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;

    // The local date-time now.
    static std::int64_t LocalNow();
    // The UTC date-time now (what real-time cooldowns store: it does not jump with time zones).
    static std::int64_t UtcNow();
    // `ticks` held inside the date-time range [0, kMaxTicks] (a stored value may be anything).
    static constexpr std::int64_t Clamp(std::int64_t ticks) {
        return ticks < 0 ? 0 : ticks > kMaxTicks ? kMaxTicks : ticks;
    }
    // A moment given as Unix time, shifted by the local offset from UTC. [Units: us, s]
    static constexpr std::int64_t FromUnix(std::int64_t unixMicroseconds, std::int64_t utcOffsetSeconds) {
        return kUnixEpochTicks + (unixMicroseconds + utcOffsetSeconds * 1'000'000) * 10;
    }
};
