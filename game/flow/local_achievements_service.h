#pragma once
// LocalAchievementsService: the achievements kept on this machine, in the player's save — the
// player data's "Achievements" value, a JSON object of id -> percent ({"dungeon_2": 100}). Every
// report keeps the higher of the stored and the reported percent (held in 0..100) and asks the
// live save manager for a rate-limited save. Without a save manager (tools, tests) the values are
// kept in memory only.
//
// A stored text that is not such an object (a damaged or edited file) is logged once and read as
// no achievements; entries that are not numbers are dropped the same way, the others kept.
#include <string>

#include "game/flow/achievements_service.h"

class SaveManagerCore;

class LocalAchievementsService : public AchievementsService {
public:
    // `save`: the save manager the values live in (null: the live SaveManager's, else memory).
    explicit LocalAchievementsService(SaveManagerCore* save = nullptr) : _save(save) {}

    void ReportProgress(const std::string& id, double percent, const Callback& callback = {}) override;
    std::vector<Entry> List() const override;
    // The percent stored for `id` (0 when it has none).
    double Percent(const std::string& id) const;

    // The process's local service.
    static LocalAchievementsService& Shared();

    // The stored text as it is written into the save. [JSON]
    static std::string Encode(const std::vector<Entry>& entries);
    // The entries of a stored text, by id; false (with the bad parts dropped) when it was damaged.
    static bool Decode(const std::string& text, std::vector<Entry>& entries);
    // The stored text holding, for every id of either, the higher percent (achievements never go
    // back, whichever copy of the save is taken).
    static std::string Merge(const std::string& a, const std::string& b);

private:
    // The text the entries live in: the save's value, or the in-memory one without a save.
    std::string& Text() const;
    SaveManagerCore* Save() const;
    // The entries of Text(), decoded again only when the text is not the one decoded last (a
    // report that changes nothing, as most do, then allocates nothing).
    std::vector<Entry>& Entries() const;

    SaveManagerCore* _save = nullptr;
    mutable std::string _memory;
    mutable std::string _reported;
    mutable std::string _decodedText;  // the text `_decoded` was read from
    mutable std::vector<Entry> _decoded;
    mutable bool _hasDecoded = false;  // the last damaged text logged, so it is logged once
};
