/*
 * Runs tutorial steps that react to what the player does in the scene and on the skills screen.
 * The chapter hooks switch the watchers on and off: OnAfterEnter sets a checking flag, Update
 * polls while it is set, and OnAfterExit clears it. The button step instead works by click
 * handlers, hooked before its chapter is entered and dropped on destruction. The skill setter has
 * no chapter hook and acts when its event method is called. Managers and singletons are looked up
 * at each use and may be null, in which case the step is skipped.
 */
#include "game/tutorial/chapter_logic.h"

#include <algorithm>

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "game/characters/character.h"
#include "game/characters/player_controller.h"
#include "game/fight/move_instance.h"
#include "game/core/game_manager.h"
#include "game/core/i_interactable.h"
#include "game/progression/player_skills.h"
#include "game/progression/player_stats.h"
#include "game/progression/skill.h"
#include "game/tutorial/highlight_manager.h"
#include "game/tutorial/scene_path.h"
#include "game/ui/skills_ui.h"
#include "game/world/chest.h"

// ---- ChapterCheckForInteractable -------------------------------------------------------------

ChapterCheckForInteractable::ChapterCheckForInteractable() { SetUpdatePhases(engine::UpdatePhase::Update); }

void ChapterCheckForInteractable::Fields(engine::Binder& b) {
    b("interactable", interactable);
    b("player", player);
    b("interactHighlight", interactHighlight);
    b("popupAfterOpen", popupAfterOpen);
}

// Resolves the scene paths into handles that Update() reads each frame. A path that finds nothing
// leaves its handle empty, except that the player falls back to the scene's first
// PlayerController.
void ChapterCheckForInteractable::Find() {
    const engine::Scene& scene = *gameObject()->Scene();
    engine::GameObject* object = FindScenePath(scene, interactable);
    interactableObject = object;
    chestInteractable = nullptr;
    interactableCollider = nullptr;
    if (object) {
        // IInteractable is an interface, so the components are tested one by one with a cast; the
        // first match wins and is kept as a plain Component.
        for (engine::Component* c : object->GetComponents<engine::Component>())
            if (dynamic_cast<IInteractable*>(c)) {
                chestInteractable = c;
                break;
            }
        interactableCollider = object->GetComponentInChildren<engine::Collider>(true);
    }
    PlayerController* controller = nullptr;
    if (engine::GameObject* p = FindScenePath(scene, player)) controller = p->GetComponent<PlayerController>();
    if (!controller) controller = scene.FindObjectOfType<PlayerController>();
    playerController = controller;
    playerChar = controller ? controller->GetCharacter() : nullptr;
    engine::GameObject* button = FindScenePath(scene, interactHighlight);
    interactRect = button ? button->GetComponent<engine::RectTransform>() : nullptr;
}

void ChapterCheckForInteractable::Start() { Find(); }

void ChapterCheckForInteractable::OnAfterEnter(TutorialManager::BaseChapter&) {
    // Covers a chapter entered while nothing is resolved yet, for example before Start(). If
    // either the object or the player is already known, the lookup is not repeated.
    if (!interactableObject && !playerController) Find();
    checking = true;
}

void ChapterCheckForInteractable::OnAfterExit(TutorialManager::BaseChapter&) {
    checking = false;
    RemoveHighlight();
}

// highlightID is -1 while no highlight is held, so calling this twice is harmless. The id is
// forgotten even when the manager is already gone.
void ChapterCheckForInteractable::RemoveHighlight() {
    if (highlightID < 0) return;
    if (HighlightManager* highlights = HighlightManager::Instance()) highlights->DeactivateHighlight(highlightID);
    highlightID = -1;
}

void ChapterCheckForInteractable::Update() {
    if (!checking) return;
    engine::GameObject* object = interactableObject.Get();
    engine::Collider* collider = interactableCollider.Get();
    const Chest* chest = dynamic_cast<const Chest*>(chestInteractable.Get());
    // A chest is used once it leaves its closed state (it may switch its collider off while it
    // asks whether to open); anything else once its collider is off or gone.
    const bool gone = !object || object->IsPendingDestroy();
    // The order matters: a missing object counts as used before its chest or collider is looked
    // at. A chest is judged by its state alone, so a closed chest with a disabled collider is
    // still unused.
    const bool used = gone || (chest ? chest->State() != Chest::state::Idle : !collider || !collider->Enabled());
    if (used && !showedMessage) {
        if (popupAfterOpen.type != PopupManager::PopupTypes::disabled)
            if (PopupManager* popups = PopupManager::Instance()) popups->ShowPopup(popupAfterOpen);
        // Set even when the popup is disabled or there is no manager, and not reset on exit, so
        // re-entering the chapter does not show the popup again.
        showedMessage = true;
    }
    const PlayerController* controller = playerController.Get();
    const Character* character = playerChar.Get();
    const bool canInteract = controller && controller->CanInteract() && !(character && character->MoveInstance().Executing());
    // The id doubles as the "already highlighted" flag, so a highlight is requested on the change
    // to interactable and not every frame. If no manager exists the id stays negative and the next
    // frame tries again.
    if (canInteract && highlightID < 0) {
        if (HighlightManager* highlights = HighlightManager::Instance())
            highlightID = highlights->HighlightUIElement(interactRect.Get(), true, 0.0f);
    } else if (!canInteract && highlightID >= 0) {
        RemoveHighlight();
    }
}

// ---- ChapterFindEquipButton -----------------------------------------------------------------

void ChapterFindEquipButton::Fields(engine::Binder& b) {
    b("skillsContent", skillsContent);
    b("proceedToSubchapter", proceedToSubchapter);
}

void ChapterFindEquipButton::OnBeforeEnter(TutorialManager::BaseChapter& chapter) {
    currentChapter = &chapter;
    engine::GameObject* content = FindScenePath(*gameObject()->Scene(), skillsContent);
    if (!content) return;
    for (engine::Button* button : content->GetComponentsInChildren<engine::Button>()) {
        if (auto* rect = button->gameObject()->GetComponent<engine::RectTransform>())
            chapter.uiElements.emplace_back(rect);
        // Subscribed with this component as owner, which lets OnDestroy() remove the handlers by
        // owner without keeping a token for each button.
        button->OnClick().SubscribeOwned(this, 0, [this] { Clicked(); });
        _hooked.emplace_back(button);
    }
}

void ChapterFindEquipButton::Clicked() {
    TutorialManager* tutorial = TutorialManager::Instance();
    if (!tutorial || !currentChapter) return;
    // The current chapter is left before the next is entered. A target of 3002 means subchapter 2
    // of chapter 3.
    tutorial->ExitChapterOrSubchapter(*currentChapter);
    tutorial->EnterSubchapter(proceedToSubchapter);
}

void ChapterFindEquipButton::OnDestroy() {
    // The buttons may be destroyed before this component, so each handle is checked before
    // unsubscribing.
    for (const auto& h : _hooked)
        if (engine::Button* b = h.Get()) b->OnClick().UnsubscribeAll(this);
}

// ---- TutorialSkillSetter --------------------------------------------------------------------

// ---- ChapterCheckForSkill --------------------------------------------------------------------

ChapterCheckForSkill::ChapterCheckForSkill() { SetUpdatePhases(engine::UpdatePhase::Update); }

void ChapterCheckForSkill::Fields(engine::Binder& b) { b("onDone", onDone); }

void ChapterCheckForSkill::OnAfterEnter(TutorialManager::BaseChapter&) {
    const PlayerSkills* skills = PlayerSkills::Instance();
    // Snapshot of the equipped skill ids, -1 for an empty slot. Without PlayerSkills all slots
    // count as empty.
    for (int slot = 0; slot < static_cast<int>(heldAtEntry.size()); ++slot)
        heldAtEntry[static_cast<std::size_t>(slot)] = skills ? skills->ActiveSkill(slot) : -1;
    checking = true;
}

void ChapterCheckForSkill::OnAfterExit(TutorialManager::BaseChapter&) { checking = false; }

void ChapterCheckForSkill::Update() {
    if (!checking || done) return;
    const PlayerSkills* skills = PlayerSkills::Instance();
    const PlayerStats* record = GameManager::PlayerData();
    if (!skills || !record) return;
    // An open screen only postpones the check; the slots are compared again on later frames until
    // it is closed.
    if (const SkillsUI* screen = SkillsUI::Instance(); screen && screen->IsOpen()) return;
    bool equipped = false;
    for (int slot = 0; slot < static_cast<int>(heldAtEntry.size()); ++slot) {
        const int id = skills->ActiveSkill(slot);
        // Compared with the whole snapshot, not just the same slot, so moving a skill does not
        // count. With {4, -1} at entry, {-1, 4} is nothing new, while {4, 7} passes if skill 7 is
        // unlocked.
        const bool held = std::find(heldAtEntry.begin(), heldAtEntry.end(), id) != heldAtEntry.end();
        if (id >= 0 && !held && record->SkillIsUnlocked(id)) equipped = true;
    }
    if (!equipped) return;
    // Set before raising, so a handler that re-enters the chapter cannot make the event fire
    // twice.
    done = true;
    onDone.Raise();
}

// ---- TutorialSkillSetter --------------------------------------------------------------------

void TutorialSkillSetter::Fields(engine::Binder& b) {
    b("skills", skills);
    b("skillPoints", skillPoints);
}

void TutorialSkillSetter::Methods(engine::MethodList& m) { m("SetSkills", &TutorialSkillSetter::SetSkills); }

void TutorialSkillSetter::SetSkills() {
    PlayerSkills* playerSkills = PlayerSkills::Instance();
    if (!playerSkills) return;
    std::vector<const Skill*> offer;
    for (const auto& ref : skills)
        if (const Skill* s = ref.Get()) offer.push_back(s);
    playerSkills->RerollSkills(offer);
    // Points are only ever raised: with skillPoints 1, a hero with 0 gets 1 and one with 3 keeps
    // 3.
    if (PlayerStats* record = GameManager::PlayerData(); record && record->SkillPoints() < skillPoints)
        record->SetSkillPoints(skillPoints);
    // Refreshed last, so the screen is updated after both the offer and the points have changed.
    if (SkillsUI* screen = SkillsUI::Instance()) screen->Refresh();
}
