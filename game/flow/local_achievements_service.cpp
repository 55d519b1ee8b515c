/*
 * Keeps achievement percentages as one JSON text and works on a decoded copy of it. Reads and
 * reports go through Entries, which decodes again only after the text has changed; a report that
 * raises a percent edits that copy, encodes it back into the text and asks for a save. The text is
 * looked up on each call, in the given save manager, else the live one, else memory.
 */
#include "game/flow/local_achievements_service.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/persistence/save_manager.h"

namespace {
AchievementsService* g_installed = nullptr;
}  // namespace

AchievementsService& AchievementsService::Current() {
    return g_installed ? *g_installed : LocalAchievementsService::Shared();
}

// The pointer is kept without ownership; null brings back the shared local service.
void AchievementsService::Install(AchievementsService* service) { g_installed = service; }

LocalAchievementsService& LocalAchievementsService::Shared() {
    static LocalAchievementsService service;
    return service;
}

SaveManagerCore* LocalAchievementsService::Save() const {
    if (_save) return _save;
    SaveManager* saves = SaveManager::Instance();
    return saves ? saves->Core() : nullptr;
}

std::string& LocalAchievementsService::Text() const {
    if (SaveManagerCore* save = Save()) return save->PlayerSettingsData().Achievements().Value;
    return _memory;
}

std::string LocalAchievementsService::Encode(const std::vector<Entry>& entries) {
    nlohmann::json doc = nlohmann::json::object();
    for (const Entry& e : entries) doc[e.id] = e.percent;
    return doc.dump();
}

// Empty text is a valid empty list, not damage. Numbers outside 0 to 100 are held in that range
// without counting as damage either, so 120 becomes 100 and the result is still true.
bool LocalAchievementsService::Decode(const std::string& text, std::vector<Entry>& entries) {
    entries.clear();
    if (text.empty()) return true;
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object()) return false;
    bool clean = true;
    for (const auto& [id, value] : doc.items()) {
        if (id.empty() || !value.is_number() || !std::isfinite(value.get<double>())) {
            clean = false;
            continue;
        }
        entries.push_back({id, std::clamp(value.get<double>(), 0.0, 100.0)});
    }
    // nlohmann's object keeps its keys sorted: the entries are by id.
    return clean;
}

// Damage in either text is ignored here and its readable entries still count: {"a": 40} with {"a":
// 70, "b": 10} gives a 70 and b 10.
std::string LocalAchievementsService::Merge(const std::string& a, const std::string& b) {
    std::vector<Entry> first, second;
    Decode(a, first);
    Decode(b, second);
    for (const Entry& e : second) {
        auto it = std::find_if(first.begin(), first.end(), [&](const Entry& f) { return f.id == e.id; });
        if (it == first.end())
            first.push_back(e);
        else
            it->percent = std::max(it->percent, e.percent);
    }
    if (first.empty() && a.empty() && b.empty()) return {};
    std::sort(first.begin(), first.end(), [](const Entry& x, const Entry& y) { return x.id < y.id; });
    return Encode(first);
}

std::vector<AchievementsService::Entry>& LocalAchievementsService::Entries() const {
    const std::string& text = Text();
    if (_hasDecoded && text == _decodedText) return _decoded;
    if (!Decode(text, _decoded) && text != _reported) {
        _reported = text;
        engine::Log::Warning("Saved achievements are damaged; the unreadable entries are dropped");
    }
    _decodedText = text;
    _hasDecoded = true;
    return _decoded;
}

std::vector<AchievementsService::Entry> LocalAchievementsService::List() const { return Entries(); }

double LocalAchievementsService::Percent(const std::string& id) const {
    for (const Entry& e : Entries())
        if (e.id == id) return e.percent;
    return 0.0;
}

// The callback gets false only for an empty id or a percent that is not finite. With 50 stored, a
// report of 30 changes and saves nothing but still answers true.
void LocalAchievementsService::ReportProgress(const std::string& id, double percent, const Callback& callback) {
    if (id.empty() || !std::isfinite(percent)) {
        if (callback) callback(false);
        return;
    }
    percent = std::clamp(percent, 0.0, 100.0);
    std::vector<Entry>& entries = Entries();
    // Kept by id, as decoded.
    auto it = std::lower_bound(entries.begin(), entries.end(), id, [](const Entry& e, const std::string& key) { return e.id < key; });
    bool changed = true;
    if (it == entries.end() || it->id != id) {
        // The search gave the first id not less than this one, so inserting there keeps the order
        // the next search needs.
        entries.insert(it, {id, percent});
    } else if (percent > it->percent) {
        it->percent = percent;
    } else {
        changed = false;
    }
    if (changed) {
        std::string& text = Text();
        text = Encode(entries);
        // The edited entries already match the new text; noting it here spares the next call a
        // decode.
        _decodedText = text;
        if (SaveManagerCore* save = Save()) save->Save(false);
    }
    if (callback) callback(true);
}
