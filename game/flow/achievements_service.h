#pragma once
// AchievementsService: where the game reports the player's achievements — a percentage per
// achievement id (100 = unlocked) — and reads them back for the achievements list.
//
// The game talks to Current(): the local service (LocalAchievementsService, kept in the player's
// save) unless another one (an online service) was installed. Reports never wait: the callback,
// when given, hears at once whether the report was taken.
#include <functional>
#include <string>
#include <vector>

class AchievementsService {
public:
    struct Entry {
        std::string id;
        double percent = 0.0;  // 0..100
    };
    using Callback = std::function<void(bool)>;

    virtual ~AchievementsService() = default;

    // Reports `percent` (0..100, 100 = unlocked) for achievement `id`. A service keeps the highest
    // percent it was told. `callback` (optional) gets whether the report was taken: false for an
    // empty id or a percent that is not a number.
    virtual void ReportProgress(const std::string& id, double percent, const Callback& callback = {}) = 0;
    // Every achievement reported so far, by id (ascending).
    virtual std::vector<Entry> List() const = 0;

    // The service the game reports to.
    static AchievementsService& Current();
    // Installs `service` (it outlives its installation); null installs the local one again.
    static void Install(AchievementsService* service);
};
