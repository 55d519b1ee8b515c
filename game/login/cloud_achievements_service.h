#pragma once
// CloudAchievementsService: the achievements of a signed-in player, kept in the cloud service and
// in the local save at once. Installed (AchievementsService::Install) while the player is signed
// in; offline the game reports to the local service alone.
//
//  - Every report goes to the local service first (so it is kept in the save whatever the network
//    does), then, when the local percent is above what the cloud is known to hold, to the cloud.
//  - Sync() reads the cloud's list: a higher percent there is taken into the local save, and every
//    local percent above the cloud's (progress made offline, or a send that failed) is sent. A
//    send that failed stays owed and goes again with the next report or Sync().
//  - The higher percent always wins, on both sides and in any order (the service keeps the higher
//    one too).
//  - List() holds the higher of the local and the cloud percent of every id.
//
// Main thread only: the answers come through the service's Poll().
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/services/cloud_service.h"
#include "game/flow/achievements_service.h"

class LocalAchievementsService;

class CloudAchievementsService final : public AchievementsService {
public:
    // Both outlive this service.
    CloudAchievementsService(engine::services::CloudService& service, LocalAchievementsService& local);
    ~CloudAchievementsService() override;
    CloudAchievementsService(const CloudAchievementsService&) = delete;
    CloudAchievementsService& operator=(const CloudAchievementsService&) = delete;

    void ReportProgress(const std::string& id, double percent, const Callback& callback = {}) override;
    std::vector<Entry> List() const override;

    // Reads the cloud's list and sends what it lacks (see above). Forgets what was known of the
    // cloud first: after the player changed accounts the new account's list is read afresh.
    void Sync();
    // Whether the cloud's list was read and no send is owed or under way.
    bool InStep() const;

private:
    void SendOwed();
    void Send(const std::string& id, double percent);
    double CloudPercent(const std::string& id) const;

    engine::services::CloudService& _service;
    LocalAchievementsService& _local;
    std::map<std::string, double> _cloud;  // what the cloud is known to hold
    std::set<std::string> _sending;
    std::set<std::string> _refused;        // ids the service will never take (bad id, too many)
    bool _listed = false;
    bool _listing = false;
    std::shared_ptr<int> _generation = std::make_shared<int>(0);  // answers of an older Sync are dropped
};
