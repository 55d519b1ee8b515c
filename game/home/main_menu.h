#pragma once
// MainMenu: the home scene's menu (one per scene; the newest is Instance()).
//
//  - Before the first frame the time scale is 1 again (a run may have ended paused or frozen),
//    "_characterSelection" (a separate selection screen, when the layout has one) is closed, and
//    Tutorial() runs: with a "_tutorialScene" that the game has, a player whose settings hold no
//    passed tutorial is sent there.
//  - Play(): the hero shown in "_selection" becomes the selected one when it is unlocked (a locked
//    hero leaves the saved choice as it is), then "_dungeonScene" loads.
//  - ShowAds(): a rewarded video (AdsManager); when it is watched to the end, ClaimReward() adds
//    "_adsGoldRewardAmount" gold and raises "_onRewardAdSuccess".
// Event methods: "Play", "Tutorial", "OpenCharacterSelection" (bool), "SelectPlayable" (int),
// "ShowAds", "ClaimReward".
#include <string>

#include "engine/core/authored_event.h"
#include "engine/core/component.h"
#include "engine/core/event_methods.h"
#include "engine/core/object_ref.h"

#include "game/home/character_selection.h"

class MainMenu : public engine::Component {
    QUILLO_COMPONENT(MainMenu)

public:
    MainMenu() = default;
    ~MainMenu() override;
    void Fields(engine::Binder& b) override;
    static void Methods(engine::MethodList& m);

    static MainMenu* Instance();

    void Play();
    void Tutorial();
    void OpenCharacterSelection(bool open);
    void SelectPlayable(int id);
    void ShowAds();
    void ClaimReward();

    const std::string& DungeonScene() const { return _dungeonScene; }
    const std::string& TutorialScene() const { return _tutorialScene; }
    // Raised after ClaimReward paid the advert reward.
    engine::AuthoredEvent<>& OnRewardAdSuccess() { return _onRewardAdSuccess; }

protected:
    void Awake() override;
    void Start() override;

private:
    std::string _tutorialScene;
    std::string _dungeonScene = "Dungeon";
    engine::ObjectRef<engine::GameObject> _characterSelection;
    engine::ObjectRef<CharacterSelection> _selection;
    int _adsGoldRewardAmount = 50;
    engine::AuthoredEvent<> _onRewardAdSuccess;
};

// Shows the player's gold through the ProgressiveNumberText on the same object: the first value at
// once, every later change counted.
class GoldCounter : public engine::Component {
    QUILLO_COMPONENT(GoldCounter)

protected:
    void Start() override;
    void OnDestroy() override;
};
