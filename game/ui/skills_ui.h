#pragma once
// The skills screen: where the player spends skill points during a run. It shows the run's offer
// (PlayerSkills::Offer), the unlocked active and passive skills, the three active slots and the
// details of the selected skill, and calls PlayerSkills for every change; it keeps no skill state
// of its own beyond what is being carried.
//
// SkillsUI (on the screen's root, beside its UIPanel; Instance() is the newest)
//  - Opening ("Open", the HUD's skill-point button and the pause menu's "Skills") opens its panel
//    on the stack (the panel pauses) and tells PlayerSkills the screen is open; closing it (Back,
//    "Close") tells PlayerSkills it is closed, which binds changed slots to the attack buttons.
//  - Offer slots (SkillUISlot) are copies of "_offerSlotTemplate", one per offered skill, made
//    when the screen first opens; clicking one selects it. "UnlockSkill" takes the selected
//    offered skill (one point), "RerollSkills" draws a new offer, "EquipSelected" equips the
//    selected unlocked active skill into the first free slot or, when it is equipped, removes it.
//  - The lists hold a copy of "_activeListTemplate" / "_passiveListTemplate" (SkillListElement)
//    per unlocked skill of that type; copies are made as the lists grow and reused.
//  - Moving a skill into a slot: a skill is picked up and put down. With the pointer, dragging an
//    active list entry or a filled slot picks it up and dropping it on a slot puts it down; with
//    the keyboard or a pad, confirming an active list entry or a filled slot picks it up, the
//    focus moves to the first slot, confirming a slot puts it down and Back lets go of it. A skill
//    put down on a slot from another slot swaps the two; from the list it takes the slot (or
//    swaps with the slot already holding it). The last slot holds the mandatory skill and takes
//    nothing. "_dragVisual" follows the pointer during a drag; "_hint" says what is carried.
//
// Authored fields: "_offerSlotTemplate", "_activeListTemplate", "_passiveListTemplate"
// (GameObjects, inactive templates), "_activeSkillSlots" (three ActiveSkillSlots), "_infoDisplayer"
// (SkillInfo), "_unlockButton", "_equipButton", "_rerollButton" (Buttons), "_equipLabel",
// "_skillPoints", "_hint" (Texts), "_dragVisual" (Image), "_firstSlotFocus" (GameObject, optional).
// Event methods: "Open", "Close", "UnlockSkill", "RerollSkills", "EquipSelected".
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/event_methods.h"
#include "engine/core/handle.h"
#include "engine/core/object_ref.h"
#include "engine/ui/button.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class PlayerSkills;
class PlayerStats;
class Skill;
class SkillsUI;
class UIPanel;

// A details widget: the icon, name and description of one skill (any part optional).
class SkillInfo : public engine::Component {
    QUILLO_COMPONENT(SkillInfo)
public:
    void Fields(engine::Binder& b) override;
    // A negative id other than the mandatory skill's shows nothing.
    void DisplaySkill(int skill);
    int Id() const { return _id; }

private:
    engine::ObjectRef<engine::Image> _icon;
    engine::ObjectRef<engine::Text> _name, _description;
    int _id = -1;
};

// The pointer side of a slot or list entry that can be dragged and dropped on.
class DragDropSlot : public engine::Component,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler,
                     public engine::IDropHandler {
    QUILLO_COMPONENT(DragDropSlot)
public:
    enum class dragState { StartDrag = 0, Dragging = 1, FailDrop = 2, SuccesDrop = 3, Click = 4 };

    void Fields(engine::Binder& b) override;
    bool Locked() const { return _locked; }
    void Lock(bool locked) { _locked = locked; }

    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;
    void OnDrop(engine::PointerEventData& data) override;

    // (state, pointer position in screen pixels)
    engine::Event<dragState, glm::vec2> OnDragState;

private:
    bool _locked = false;
    bool _dragging = false;
};

// One offered skill.
class SkillUISlot : public engine::Component {
    QUILLO_COMPONENT(SkillUISlot)
public:
    void Fields(engine::Binder& b) override;
    void Setup(SkillsUI* screen, int id);
    void Refresh();
    int Id() const { return _id; }

protected:
    void Awake() override;

private:
    engine::ObjectRef<engine::Button> _toggle;
    engine::ObjectRef<engine::Image> _icon;
    engine::ObjectRef<engine::GameObject> _lock, _purchased, _selected;
    engine::Handle<SkillsUI> _screen;
    int _id = -1;
};

// One unlocked skill in a list.
class SkillListElement : public engine::Component {
    QUILLO_COMPONENT(SkillListElement)
public:
    void Fields(engine::Binder& b) override;
    void Setup(SkillsUI* screen, int skill);
    void Refresh();
    int Skill() const { return _skill; }

protected:
    void Awake() override;

private:
    engine::ObjectRef<SkillInfo> _info;
    engine::ObjectRef<engine::Button> _button;
    engine::ObjectRef<engine::GameObject> _equippedMark;
    engine::Handle<SkillsUI> _screen;
    int _skill = -1;
};

// One of the three active slots (its index is its place in the screen's list).
class ActiveSkillSlot : public engine::Component {
    QUILLO_COMPONENT(ActiveSkillSlot)
public:
    void Fields(engine::Binder& b) override;
    void SetupSkill(int skill);
    int Skill() const { return _skill; }
    bool HaveSkill() const { return _skill >= 0; }
    void SetIndex(SkillsUI* screen, int index);
    int Index() const { return _index; }
    engine::Button* SlotButton() const { return _button.Get(); }
    DragDropSlot* DropSlot() const { return _dropSlot.Get(); }

protected:
    void Awake() override;

private:
    engine::ObjectRef<SkillInfo> _infoDisplayer;
    engine::ObjectRef<engine::Button> _button;
    engine::ObjectRef<DragDropSlot> _dropSlot;
    engine::Handle<SkillsUI> _screen;
    int _skill = -1;
    int _index = -1;
    bool _shown = false;  // the details widget shows _skill
};

class SkillsUI : public engine::Component {
    QUILLO_COMPONENT(SkillsUI)
public:
    // The carried skill's origin when it came from a list.
    static constexpr int kFromList = -1;

    SkillsUI();
    static SkillsUI* Instance();
    void Fields(engine::Binder& b) override;
    static void Methods(engine::MethodList& m);

    // ---- event methods ----
    void Open();
    void Close();
    void UnlockSkill();
    void RerollSkills();
    void EquipSelected();

    // ---- what the widgets call ----
    void SelectOffered(int id);
    void SelectListed(int id);
    // Picks `id` up from slot `origin` (kFromList from a list); by the pointer it follows `at`.
    void PickUp(int id, int origin, bool byPointer, glm::vec2 at = glm::vec2(0.0f));
    void MoveCarried(glm::vec2 at);
    // Puts the carried skill down on slot `slot`; false when nothing is carried or it is refused.
    bool PutDown(int slot);
    void CancelCarry();
    // A confirm (click or submit) on slot `slot`: puts down what is carried, else picks its skill up.
    void SlotConfirmed(int slot);
    void Refresh();

    // ---- state (tests, tools) ----
    bool IsOpen() const;
    bool Carrying() const { return _carried != kNone; }
    int CarriedSkill() const { return _carried; }
    int ShownSkill() const { return _shownSkill; }
    std::size_t OfferSlots() const { return _offerSlots.size(); }
    SkillUISlot* OfferSlot(std::size_t i) const { return _offerSlots[i].Get(); }
    std::size_t ListEntries(bool active) const { return (active ? _activeList : _passiveList).size(); }
    SkillListElement* ListEntry(bool active, std::size_t i) const {
        return (active ? _activeList : _passiveList)[i].Get();
    }
    ActiveSkillSlot* Slot(int i) const;
    std::string SkillPointsText() const;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static constexpr int kNone = -100;
    PlayerSkills* Skills() const;
    PlayerStats* Record() const;
    UIPanel* Panel() const;
    void Opened();
    void Closed();
    void MakeOfferSlots();
    void SetupList(bool active);
    void EndCarry();
    void SetHint();

    engine::ObjectRef<engine::GameObject> _offerSlotTemplate, _activeListTemplate, _passiveListTemplate;
    std::vector<engine::ObjectRef<ActiveSkillSlot>> _activeSkillSlots;
    engine::ObjectRef<SkillInfo> _infoDisplayer;
    engine::ObjectRef<engine::Button> _unlockButton, _equipButton, _rerollButton;
    engine::ObjectRef<engine::Text> _equipLabel, _skillPoints, _hint;
    engine::ObjectRef<engine::Image> _dragVisual;

    // Run state.
    std::vector<engine::Handle<SkillUISlot>> _offerSlots;
    std::vector<engine::Handle<SkillListElement>> _activeList, _passiveList;
    engine::EventToken _openToken{}, _closeToken{};
    bool _subscribed = false;
    bool _open = false;
    int _shownSkill = -1;
    int _carried = kNone;
    int _carriedFrom = kFromList;
    bool _carriedByPointer = false;
};
