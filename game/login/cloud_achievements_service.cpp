/*
 * Keeps achievement percents on two sides: the local service, which takes each report first, and
 * the cloud, known here through its answers in _cloud. Sync() starts a new generation, reads the
 * cloud's list, raises local percents from it, then calls SendOwed(), which compares the sides and
 * calls Send() for an id that is behind. There is no queue of owed sends: they are worked out
 * afresh from the local list and _cloud, less the ids in _sending and _refused.
 */
#include "game/login/cloud_achievements_service.h"

#include <algorithm>

#include "engine/core/log.h"
#include "game/flow/local_achievements_service.h"

using engine::services::AchievementProgress;
using engine::services::CloudError;

CloudAchievementsService::CloudAchievementsService(engine::services::CloudService& service,
                                                   LocalAchievementsService& local)
    : _service(service), _local(local) {}

CloudAchievementsService::~CloudAchievementsService() {
    // Uninstalls only itself: a service installed in its place since then stays.
    if (&AchievementsService::Current() == this) AchievementsService::Install(nullptr);
}

double CloudAchievementsService::CloudPercent(const std::string& id) const {
    // An unknown id gives -1, below a stored 0, so a local entry at 0 percent still counts as owed
    // (0 > -1) and is sent.
    auto it = _cloud.find(id);
    return it == _cloud.end() ? -1.0 : it->second;
}

void CloudAchievementsService::ReportProgress(const std::string& id, double percent, const Callback& callback) {
    bool taken = false;
    // The lambda writes to a local variable by reference, so this relies on the local service
    // answering before its ReportProgress() returns.
    _local.ReportProgress(id, percent, [&taken](bool ok) { taken = ok; });
    // The caller hears the local result only; the cloud's answer comes later and does not reach
    // this callback.
    if (callback) callback(taken);
    if (!taken) return;
    if (!_listed) {
        // The list is read first; what is owed is sent after it.
        if (!_listing) Sync();
        return;
    }
    SendOwed();
}

std::vector<AchievementsService::Entry> CloudAchievementsService::List() const {
    std::vector<Entry> entries = _local.List();
    for (Entry& e : entries) e.percent = std::max(e.percent, CloudPercent(e.id));
    for (const auto& [id, percent] : _cloud) {
        auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.id == id; });
        if (it == entries.end()) entries.push_back({id, percent});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
    return entries;
}

void CloudAchievementsService::Sync() {
    // Answers to earlier requests carry the older number and are dropped, which is why _sending
    // can be emptied while sends are still on their way.
    ++*_generation;
    _cloud.clear();
    _sending.clear();
    _listed = false;
    _listing = true;
    std::weak_ptr<int> weak = _generation;
    const int generation = *_generation;
    _service.ListAchievements(
        [this, weak, generation](const std::vector<AchievementProgress>& list) {
            // The service holds the only lasting reference to the counter, so a failed lock means
            // this object is gone and no member may be touched.
            auto alive = weak.lock();
            if (!alive || *alive != generation) return;
            _listing = false;
            _listed = true;
            for (const AchievementProgress& a : list) {
                // _cloud was emptied by Sync(), so the max matters when the list names an id
                // twice: 40 and then 25 leaves 40.
                _cloud[a.id] = std::max(CloudPercent(a.id), a.percent);
                // The local save keeps the higher of the two (it ignores a lower one).
                if (a.percent > _local.Percent(a.id)) _local.ReportProgress(a.id, a.percent);
            }
            SendOwed();
        },
        [this, weak, generation](const CloudError& e) {
            auto alive = weak.lock();
            if (!alive || *alive != generation) return;
            // _listed stays false, so the next accepted report starts a new Sync() instead of
            // sending against an unknown list.
            _listing = false;
            engine::Log::Warning("Achievements not read from the cloud (kept locally, sent later): " + e.Report());
        });
}

void CloudAchievementsService::SendOwed() {
    for (const Entry& e : _local.List())
        if (e.percent > CloudPercent(e.id) && !_sending.count(e.id) && !_refused.count(e.id)) Send(e.id, e.percent);
}

void CloudAchievementsService::Send(const std::string& id, double percent) {
    // Marked before the request goes out, so SendOwed() does not send the same id again while an
    // answer is pending.
    _sending.insert(id);
    std::weak_ptr<int> weak = _generation;
    const int generation = *_generation;
    _service.SetAchievement(
        id, percent,
        [this, weak, generation, id](const AchievementProgress& stored) {
            auto alive = weak.lock();
            if (!alive || *alive != generation) return;
            _sending.erase(id);
            // With 50 sent and 70 reported meanwhile, this becomes 50 and the check below sends
            // 70.
            _cloud[id] = std::max(CloudPercent(id), stored.percent);
            // A report made while this one was on its way goes now.
            if (_local.Percent(id) > _cloud[id]) Send(id, _local.Percent(id));
        },
        [this, weak, generation, id](const CloudError& e) {
            auto alive = weak.lock();
            if (!alive || *alive != generation) return;
            _sending.erase(id);
            // A refusal of the id itself is final; anything else (no network, a busy or signed-out
            // service) is tried again later.
            if (e.status == 400 || (e.status == 409 && e.code == "too_many_achievements")) _refused.insert(id);
            engine::Log::Warning("Achievement \"" + id + "\" not sent to the cloud: " + e.Report());
        });
}

bool CloudAchievementsService::InStep() const {
    if (!_listed || !_sending.empty()) return false;
    // A refused id is not counted as owed, so one final refusal does not hold the answer at false.
    for (const Entry& e : _local.List())
        if (e.percent > CloudPercent(e.id) && !_refused.count(e.id)) return false;
    return true;
}
