#pragma once
// DateTicks: dates as the save file stores them — 100 ns ticks since 0001-01-01 00:00 UTC, so
// dates from devices in different time zones compare as they should. (Saves written before the
// file said so hold local-time ticks: LocalToUtc converts them once.)
#include <cstdint>

class DateTicks {
public:
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    // Ticks from 0001-01-01 to 1970-01-01.
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    // The date-time now, UTC.
    static std::int64_t UtcNow();
    // The local date-time now.
    static std::int64_t LocalNow();
    // A local-time tick count as UTC, with the offset the local time zone has at that moment.
    static std::int64_t LocalToUtc(std::int64_t localTicks);
    // The largest date-time: 9999-12-31 23:59:59.9999999.
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;
    // `ticks` held inside the date-time range [0, kMaxTicks] (a stored value may be anything).
    static constexpr std::int64_t Clamp(std::int64_t ticks) {
        return ticks < 0 ? 0 : ticks > kMaxTicks ? kMaxTicks : ticks;
    }
    // A moment given as Unix time, shifted by the local offset from UTC. [Units: us, s]
    static constexpr std::int64_t FromUnix(std::int64_t unixMicroseconds, std::int64_t utcOffsetSeconds) {
        return kUnixEpochTicks + (unixMicroseconds + utcOffsetSeconds * 1'000'000) * 10;
    }
};
