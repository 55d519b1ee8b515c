/*
 * Runs the home menu: on start it resets the time scale, hides the hero selection and may send the
 * player on to the tutorial scene. Play first brings the player's selected hero in line with the
 * line-up, then loads the dungeon scene. Rewarded gold goes into PlayerStats, and GoldCounter
 * listens there for changes, so menu and counter need not know each other.
 */
#include "game/home/main_menu.h"

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "game/core/game_manager.h"
#include "game/flow/ads_manager.h"
#include "game/home/character_selection.h"
#include "game/persistence/save_manager.h"
#include "game/progression/player_stats.h"
#include "game/ui/progressive_number_text.h"

namespace {
MainMenu* g_instance = nullptr;
}

MainMenu::~MainMenu() {
    // Cleared only if it still points here: when a newer menu has already run Awake, destroying
    // the old one must not erase the newer pointer.
    if (g_instance == this) g_instance = nullptr;
}

MainMenu* MainMenu::Instance() {
    return g_instance;
}

void MainMenu::Fields(engine::Binder& b) {
    b("_tutorialScene", _tutorialScene);
    b("_dungeonScene", _dungeonScene);
    b("_characterSelection", _characterSelection);
    b("_selection", _selection);
    b("_adsGoldRewardAmount", _adsGoldRewardAmount);
    b("_onRewardAdSuccess", _onRewardAdSuccess);
}

void MainMenu::Methods(engine::MethodList& m) {
    m("Play", &MainMenu::Play);
    m("Tutorial", &MainMenu::Tutorial);
    m("OpenCharacterSelection", &MainMenu::OpenCharacterSelection);
    m("SelectPlayable", &MainMenu::SelectPlayable);
    m("ShowAds", &MainMenu::ShowAds);
    m("ClaimReward", &MainMenu::ClaimReward);
}

void MainMenu::Awake() {
    g_instance = this;
}

void MainMenu::Start() {
    // The time scale is global, so a value set by the scene played before would otherwise carry
    // over into the menu.
    engine::Time::SetTimeScale(1.0f);
    OpenCharacterSelection(false);
    Tutorial();
}

void MainMenu::Tutorial() {
    if (_tutorialScene.empty()) return;
    engine::SceneManager* scenes = engine::SceneManager::Instance();
    if (!scenes || !scenes->HasScene(_tutorialScene)) return;
    SaveManager* save = SaveManager::Instance();
    // The flag counts only if the save really holds it, so a default in memory is not taken for a
    // finished tutorial. Without a save manager the tutorial counts as not passed.
    const bool passed = save && save->Core() && save->DataExist(save->PlayerSettingsData().TutorialPassed()) &&
                        save->PlayerSettingsData().TutorialPassed().Value;
    if (!passed) scenes->LoadScene(_tutorialScene);
}

void MainMenu::OpenCharacterSelection(bool open) {
    if (engine::GameObject* screen = _characterSelection.Get()) screen->SetActive(open);
}

void MainMenu::SelectPlayable(int id) {
    if (PlayerStats* stats = GameManager::PlayerData()) stats->SelectCharacter(id);
}

void MainMenu::Play() {
    PlayerStats* stats = GameManager::PlayerData();
    if (const CharacterSelection* selection = _selection.Get(); selection && stats) {
        const int shown = selection->SelectedIndex();
        // A locked hero in the middle is passed over and the player keeps the one selected
        // earlier. The second test avoids selecting the same hero again.
        if (stats->IsCharacterUnlocked(shown) && stats->SelectedCharacter() != shown) stats->SelectCharacter(shown);
    }
    if (GameManager* manager = GameManager::Instance()) {
        manager->LoadScene(_dungeonScene);
        return;
    }
    if (engine::SceneManager* scenes = engine::SceneManager::Instance()) scenes->LoadScene(_dungeonScene);
}

void MainMenu::ShowAds() {
    // The video may end after the menu is gone, so the reward is claimed only if the handle still
    // finds it.
    engine::Handle<MainMenu> self(this);
    if (!AdsManager::ShowRewardedAd([self] {
            if (MainMenu* menu = self.Get()) menu->ClaimReward();
        }))
        engine::Log::Info("MainMenu: no rewarded video is ready");
}

void MainMenu::ClaimReward() {
    if (PlayerStats* stats = GameManager::PlayerData()) stats->AddGold(_adsGoldRewardAmount);
    _onRewardAdSuccess.Raise();
}

// ---- GoldCounter ----

void GoldCounter::Start() {
    auto* counter = gameObject()->GetComponent<ProgressiveNumberText>();
    PlayerStats* stats = GameManager::PlayerData();
    if (!counter || !stats) return;
    // Set once by hand, since the event reports only later additions.
    counter->SetValue(stats->Gold());
    engine::Handle<ProgressiveNumberText> handle(counter);
    // The event's own argument is ignored; the counter reads the total from the record, so it
    // shows all the gold and not the last addition.
    stats->OnAddGold.SubscribeOwned(this, 0, [handle](int) {
        const PlayerStats* record = GameManager::PlayerData();
        if (ProgressiveNumberText* text = handle.Get(); text && record) text->SetValue(record->Gold());
    });
}

void GoldCounter::OnDestroy() {
    if (PlayerStats* stats = GameManager::PlayerData()) stats->OnAddGold.Unsubscribe(this, 0);
}
