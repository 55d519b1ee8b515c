#pragma once
// Teams: the layer a character of the team lives on, and the layers its attacks hit.
#include <cstdint>
#include <string>

#include "engine/core/binder.h"
#include "game/core/single_layer.h"

class GameSetup;

namespace Tolvern::FightSystem {

class TeamSettings {
public:
    const std::string& Name() const { return _name; }
    const SingleLayer& SelfLayer() const { return _selfLayer; }
    std::uint32_t TargetsLayer() const { return _targetsLayer; }

    void Fields(engine::Binder& b) {
        b("_name", _name);
        b("_selfLayer", _selfLayer);
        b("_targetsLayer", _targetsLayer);
    }

private:
    std::string _name;
    SingleLayer _selfLayer;
    std::uint32_t _targetsLayer = 0;  // layer mask
};

// A team by index into the setup's team list. Holds no copy of the team record: the team is
// looked up every time, so edits to the setup are seen at once.
class TeamSettingsReference {
public:
    TeamSettingsReference() = default;
    explicit TeamSettingsReference(int teamId) : _index(teamId) {}

    int Index() const { return _index; }
    // The team in `setup` (the index must be valid).
    const TeamSettings& Team(const GameSetup& setup) const;

    void Fields(engine::Binder& b) { b("_index", _index); }

    bool operator==(const TeamSettingsReference& other) const { return _index == other._index; }

private:
    int _index = 0;
};

}  // namespace Tolvern::FightSystem
