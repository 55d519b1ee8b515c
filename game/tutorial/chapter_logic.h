#pragma once
// Small pieces of tutorial behaviour hooked around chapters (BaseTutorialChapterLogic), and the
// skill offer of the tutorial. Scene objects are named by scene path (scene_path.h).
//
// ChapterCheckForInteractable: while its chapter is active it watches "interactable" (a chest):
//  - once the object is gone, or a chest is no longer closed (anything else: its collider is gone
//    or disabled), "popupAfterOpen" is shown (once);
//  - while the player (the "player" object's PlayerController; by default the scene's) can
//    interact and its character runs no move, "interactHighlight" (the interact button) is
//    highlighted; otherwise the highlight is removed.
// ChapterFindEquipButton: before its chapter is entered, every active button beneath
// "skillsContent" is added to the chapter's interface highlights and gets a click handler that
// leaves the chapter and enters the subchapter "proceedToSubchapter" (chapter × 1000 +
// subchapter).
// ChapterCheckForSkill: while its chapter is active it waits until the hero has unlocked a skill
// and equipped it on a slot it did not hold when the chapter began, and the skills screen is
// closed again (closing it puts the slots on the attack buttons); then it raises "onDone" once.
// TutorialSkillSetter: SetSkills() makes the skills screen offer exactly "skills" and gives the
// hero at least "skillPoints" skill points, so the offer can be taken at once.
// Event methods: TutorialSkillSetter "SetSkills".
#include <string>
#include <vector>

#include <array>

#include "engine/core/asset_ref.h"
#include "engine/core/authored_event.h"
#include "engine/core/event_methods.h"
#include "engine/core/handle.h"
#include "game/tutorial/tutorial_manager.h"

namespace engine {
class Collider;
}
class Character;
class IInteractable;
class PlayerController;
class Skill;

class ChapterCheckForInteractable : public BaseTutorialChapterLogic {
    QUILLO_COMPONENT(ChapterCheckForInteractable)

public:
    ChapterCheckForInteractable();
    void Fields(engine::Binder& b) override;

    void OnAfterEnter(TutorialManager::BaseChapter& chapter) override;
    void OnAfterExit(TutorialManager::BaseChapter& chapter) override;

    bool Checking() const { return checking; }
    bool ShowedMessage() const { return showedMessage; }
    int HighlightID() const { return highlightID; }

protected:
    void Start() override;
    void Update() override;

private:
    void Find();
    void RemoveHighlight();

    std::string interactable;
    std::string player;  // empty: the scene's player controller
    std::string interactHighlight;
    PopupManager::PopupData popupAfterOpen;

    // Run state.
    bool checking = false, showedMessage = false;
    engine::Handle<engine::GameObject> interactableObject;
    engine::Handle<engine::Component> chestInteractable;
    engine::Handle<engine::Collider> interactableCollider;
    engine::Handle<PlayerController> playerController;
    engine::Handle<Character> playerChar;
    engine::Handle<engine::RectTransform> interactRect;
    int highlightID = -1;
};

class ChapterFindEquipButton : public BaseTutorialChapterLogic {
    QUILLO_COMPONENT(ChapterFindEquipButton)

public:
    void Fields(engine::Binder& b) override;
    void OnBeforeEnter(TutorialManager::BaseChapter& chapter) override;

protected:
    void OnDestroy() override;

private:
    void Clicked();

    std::string skillsContent;
    int proceedToSubchapter = 0;

    // Run state.
    TutorialManager::BaseChapter* currentChapter = nullptr;
    std::vector<engine::Handle<engine::Button>> _hooked;
};

class ChapterCheckForSkill : public BaseTutorialChapterLogic {
    QUILLO_COMPONENT(ChapterCheckForSkill)

public:
    ChapterCheckForSkill();
    void Fields(engine::Binder& b) override;
    void OnAfterEnter(TutorialManager::BaseChapter& chapter) override;
    void OnAfterExit(TutorialManager::BaseChapter& chapter) override;
    bool Done() const { return done; }

protected:
    void Update() override;

private:
    engine::AuthoredEvent<> onDone;

    // Run state.
    bool checking = false, done = false;
    std::array<int, 2> heldAtEntry{-1, -1};  // the skills of the slots a player fills
};

class TutorialSkillSetter : public engine::Component {
    QUILLO_COMPONENT(TutorialSkillSetter)

public:
    void Fields(engine::Binder& b) override;
    static void Methods(engine::MethodList& m);
    void SetSkills();

private:
    std::vector<engine::AssetRef<Skill>> skills;
    int skillPoints = 1;  // [Limit: >= 0]
};
