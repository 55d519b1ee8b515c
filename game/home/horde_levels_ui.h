#pragma once
// The horde list of the home scene, and which horde levels the player has won.
//
// HordeProgress: the won levels, kept in the save file under "HordesWon" (the database ids of the
// levels won, ascending). Level 0 is always open; level i > 0 opens once level i - 1 was won.
// Without a save manager (tools, tests) the record lives in memory for the run of the program.
//
// HordeWinRecorder (in the horde scene): when the scene's HordeSpawner reports Won for the level
// chosen in the menu (HordeSpawner::SelectedHorde), that level is recorded as won and saved.
//
// HordeLevelsUI (on the list's panel): when created, one copy of "_slotTemplate" per level of
// "_database" under the template's parent (the template itself is hidden); SelectHorde(id) sets
// HordeSpawner::SelectedHorde and loads "_hordeScene". Each copy is set up as a HordeLevelSlot:
// its number (id + 1), its button interactable only while the level is open, the lock objects
// ("_lockedIndicator") shown while it is not.
//     {"type": "HordeLevelsUI", "_slotTemplate": "#Window/Levels/Slot", "_hordeScene": "Horde",
//      "_database": "horde/levels.json"}
//     {"type": "HordeLevelSlot", "_levelNumber": "#Number", "_button": "#", "_lockedIndicator": ["#Lock"]}
#include <string>
#include <vector>

#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/event_methods.h"
#include "engine/core/handle.h"
#include "engine/core/object_ref.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ai/hordes_database.h"

#include "game/ui/ui_panel.h"

class HordeProgress {
public:
    static constexpr const char* kSaveTag = "HordesWon";
    // Whether level `id` was won.
    static bool IsWon(int id);
    // Level 0, and every level whose previous one was won.
    static bool IsOpen(int id);
    // Records `id` as won and saves; nothing for a negative id or one already won.
    static void MarkWon(int id);
    // The won ids, ascending (read from the save when there is one).
    static std::vector<int> Won();
    // Forgets the in-memory record (tests; the save file is left as it is).
    static void ClearMemory();
};

class HordeWinRecorder : public engine::Component {
    QUILLO_COMPONENT(HordeWinRecorder)

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Handle<engine::Component> _spawner;
};

class HordeLevelsUI;

class HordeLevelSlot : public engine::Component {
    QUILLO_COMPONENT(HordeLevelSlot)

public:
    void Fields(engine::Binder& b) override;
    static void Methods(engine::MethodList& m);

    void Setup(int id, HordeLevelsUI* ui);
    // Number and lock from the won record.
    void Refresh();
    // The list selects this level (when it is open).
    void Choose();
    int Id() const { return _id; }
    engine::Button* SlotButton() const { return _button.Get(); }

private:
    int _id = -1;
    engine::ObjectRef<engine::Text> _levelNumber;
    engine::ObjectRef<engine::Button> _button;
    std::vector<engine::ObjectRef<engine::GameObject>> _lockedIndicator;
    engine::Handle<HordeLevelsUI> _ui;
    bool _init = false;
};

class HordeLevelsUI : public engine::Component {
    QUILLO_COMPONENT(HordeLevelsUI)

public:
    void Fields(engine::Binder& b) override;
    static void Methods(engine::MethodList& m);

    // Chooses level `id` and loads the horde scene (nothing for a level that is not open).
    void SelectHorde(int id);
    // Every slot's lock from the won record (when the list is opened); the newest open level gets
    // the focus when the list opens.
    void RefreshSlots();
    const std::vector<engine::Handle<HordeLevelSlot>>& Slots() const { return _slots; }
    const std::string& HordeScene() const { return _hordeScene; }

protected:
    void Awake() override;

private:
    engine::ObjectRef<HordeLevelSlot> _slotTemplate;
    std::string _hordeScene = "Horde";
    engine::AssetRef<HordesDatabase> _database;
    engine::ObjectRef<UIPanel> _panel;

    std::vector<engine::Handle<HordeLevelSlot>> _slots;
};
