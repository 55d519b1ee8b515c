/*
 * Runs the skill screen: offered skills to unlock, lists of unlocked ones, and active slots to
 * equip them in. The small widgets keep an id or index and pass clicks and drags to SkillsUI,
 * which changes PlayerSkills or PlayerStats and then redraws through Refresh. A carry starts in
 * PickUp, from a list entry or a slot, and finishes in PutDown or CancelCarry; opening and closing
 * the screen also end it. Widgets ignore input until SkillsUI has handed them its pointer through
 * Setup or SetIndex.
 */
#include "game/ui/skills_ui.h"

#include <algorithm>

#include "engine/assets/instantiate.h"
#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/pointer_event_data.h"
#include "game/core/game_manager.h"
#include "game/core/game_setup.h"
#include "game/progression/game_database.h"
#include "game/progression/player_skills.h"
#include "game/progression/player_stats.h"
#include "game/progression/skill.h"
#include "game/ui/ui_panel.h"

namespace {

// Set in Awake, so the last screen to wake is the one Instance returns.
SkillsUI* g_instance = nullptr;

const GameDatabase* Database() {
    const GameManager* manager = GameManager::Instance();
    return manager ? manager->Database() : nullptr;
}

// Null when there is no manager, no database or no such skill; callers check for it and draw
// nothing.
const Skill* SkillOf(int id) {
    const GameDatabase* database = Database();
    return database ? database->GetSkill(id) : nullptr;
}

// Stays silent until the manager exists and has its setup, since the sounds come from there.
void PlayFeedback(bool ok) {
    const GameManager* manager = GameManager::Instance();
    if (!manager || !manager->HasSetup()) return;
    const GameSetup::AudioSetting& sounds = manager->AudioSettings();
    (ok ? sounds.EquipSkillAudio() : sounds.CannotEquipSkillAudio()).Play();
}

// Acts only on a real change, so Refresh can call it for every widget without switching objects on
// and off again. A null object is ignored, which makes the authored references optional.
void SetShown(engine::GameObject* object, bool shown) {
    if (object && object->ActiveSelf() != shown) object->SetActive(shown);
}

void SetTextIfChanged(engine::Text* text, const std::string& value) {
    if (text && text->String() != value) text->SetText(value);
}

}  // namespace

// ---- SkillInfo ----

void SkillInfo::Fields(engine::Binder& b) {
    b("_icon", _icon);
    b("_name", _name);
    b("_description", _description);
}

// An id without data hides the icon and empties both texts, so nothing of the previous skill stays
// visible.
void SkillInfo::DisplaySkill(int skill) {
    _id = skill;
    const Skill* data = SkillOf(skill);
    if (engine::Image* icon = _icon.Get()) {
        SetShown(icon->gameObject(), data != nullptr);
        if (data) {
            icon->SetSprite(data->Icon());
            icon->SetColor(data->IconColor());
        }
    }
    SetTextIfChanged(_name.Get(), data ? data->Name() : std::string());
    SetTextIfChanged(_description.Get(), data ? data->Description() : std::string());
}

// ---- DragDropSlot ----

void DragDropSlot::Fields(engine::Binder& b) {
    b("_locked", _locked);
}

void DragDropSlot::OnBeginDrag(engine::PointerEventData& data) {
    // A locked slot never sets _dragging, which also keeps OnDrag and OnEndDrag quiet for the rest
    // of the gesture.
    if (_locked) return;
    _dragging = true;
    OnDragState.Raise(dragState::StartDrag, data.position);
}

void DragDropSlot::OnDrag(engine::PointerEventData& data) {
    if (_dragging) OnDragState.Raise(dragState::Dragging, data.position);
}

// Raises FailDrop at the end of every drag it began, even one that landed. That works when OnDrop
// comes first: PutDown has then ended the carry, and CancelCarry finds nothing to cancel. In the
// other order each drop would be cancelled before it was placed.
void DragDropSlot::OnEndDrag(engine::PointerEventData& data) {
    if (!_dragging) return;
    _dragging = false;
    OnDragState.Raise(dragState::FailDrop, data.position);
}

// Does not test _dragging, because the slot receiving a drop is usually not the one that began the
// drag. The lock is not tested either; PutDown itself turns down the mandatory slot.
void DragDropSlot::OnDrop(engine::PointerEventData& data) {
    OnDragState.Raise(dragState::SuccesDrop, data.position);
}

// ---- SkillUISlot ----

void SkillUISlot::Fields(engine::Binder& b) {
    b("_toggle", _toggle);
    b("_icon", _icon);
    b("_lock", _lock);
    b("_purchased", _purchased);
    b("_selected", _selected);
}

void SkillUISlot::Awake() {
    if (!_toggle.Get()) _toggle.Set(gameObject()->GetComponent<engine::Button>());
    // Subscribed once. The callback reads _id at click time, so it stays right when Setup gives
    // this slot another skill.
    if (engine::Button* button = _toggle.Get())
        button->OnClick().Subscribe([this] {
            if (SkillsUI* screen = _screen.Get()) screen->SelectOffered(_id);
        });
}

// Called again on each Refresh for a visible slot, because slots belong to positions in the offer
// and not to skills. After a reroll the same slot may get a new id.
void SkillUISlot::Setup(SkillsUI* screen, int id) {
    _screen = screen;
    _id = id;
    const Skill* skill = SkillOf(id);
    if (engine::Image* icon = _icon.Get(); icon && skill) {
        icon->SetSprite(skill->Icon());
        icon->SetColor(skill->IconColor());
    }
    Refresh();
}

void SkillUISlot::Refresh() {
    const PlayerStats* record = GameManager::PlayerData();
    const PlayerSkills* skills = PlayerSkills::Instance();
    // Without a player record the skill counts as locked, and the purchased mark stays off.
    // Unlocked and owned are separate states in the record, so each has its own mark.
    SetShown(_lock.Get(), !(record && record->SkillIsUnlocked(_id)));
    SetShown(_purchased.Get(), record && record->SkillIsOwned(_id));
    SetShown(_selected.Get(), skills && skills->SelectedSkill() == _id);
}

// ---- SkillListElement ----

void SkillListElement::Fields(engine::Binder& b) {
    b("_info", _info);
    b("_button", _button);
    b("_equippedMark", _equippedMark);
}

void SkillListElement::Awake() {
    if (!_info.Get()) _info.Set(gameObject()->GetComponent<SkillInfo>());
    if (!_button.Get()) _button.Set(gameObject()->GetComponent<engine::Button>());
    // A click shows the details, and for an active skill also starts a carry without the pointer,
    // so that confirming a slot next places it. A passive skill is only shown.
    if (engine::Button* button = _button.Get())
        button->OnClick().Subscribe([this] {
            SkillsUI* screen = _screen.Get();
            if (!screen) return;
            screen->SelectListed(_skill);
            const ::Skill* skill = SkillOf(_skill);
            if (skill && skill->SkillType() == ::Skill::skillType::Active) screen->PickUp(_skill, SkillsUI::kFromList, false);
        });
    if (auto* drag = gameObject()->GetComponent<DragDropSlot>())
        drag->OnDragState.Subscribe([this](DragDropSlot::dragState state, glm::vec2 at) {
            SkillsUI* screen = _screen.Get();
            if (!screen) return;
            if (state == DragDropSlot::dragState::StartDrag) {
                // Selecting comes first so the details already show the skill being dragged;
                // PickUp then sets the carry and its hint.
                screen->SelectListed(_skill);
                screen->PickUp(_skill, SkillsUI::kFromList, true, at);
            } else if (state == DragDropSlot::dragState::Dragging) {
                screen->MoveCarried(at);
            } else if (state == DragDropSlot::dragState::FailDrop) {
                screen->CancelCarry();
            }
        });
}

// Entries are reused by position like the offer slots, so this must replace everything that
// depends on the skill.
void SkillListElement::Setup(SkillsUI* screen, int skill) {
    _screen = screen;
    _skill = skill;
    if (SkillInfo* info = _info.Get()) info->DisplaySkill(skill);
    Refresh();
}

void SkillListElement::Refresh() {
    const PlayerSkills* skills = PlayerSkills::Instance();
    SetShown(_equippedMark.Get(), skills && skills->IsEquipped(_skill));
}

// ---- ActiveSkillSlot ----

void ActiveSkillSlot::Fields(engine::Binder& b) {
    b("_infoDisplayer", _infoDisplayer);
    b("_button", _button);
    b("_dropSlot", _dropSlot);
}

void ActiveSkillSlot::Awake() {
    if (!_button.Get()) _button.Set(gameObject()->GetComponent<engine::Button>());
    if (!_dropSlot.Get()) _dropSlot.Set(gameObject()->GetComponent<DragDropSlot>());
    if (engine::Button* button = _button.Get())
        button->OnClick().Subscribe([this] {
            if (SkillsUI* screen = _screen.Get()) screen->SlotConfirmed(_index);
        });
    // StartDrag, Dragging and FailDrop come from the slot being dragged, SuccesDrop from the slot
    // dropped on. _index is therefore the origin in PickUp and the destination in PutDown.
    if (DragDropSlot* drop = _dropSlot.Get())
        drop->OnDragState.Subscribe([this](DragDropSlot::dragState state, glm::vec2 at) {
            SkillsUI* screen = _screen.Get();
            if (!screen) return;
            switch (state) {
                case DragDropSlot::dragState::StartDrag:
                    // An empty slot starts no carry, and the later drag states then do nothing in
                    // the screen.
                    if (HaveSkill()) screen->PickUp(_skill, _index, true, at);
                    break;
                case DragDropSlot::dragState::Dragging: screen->MoveCarried(at); break;
                case DragDropSlot::dragState::SuccesDrop: screen->PutDown(_index); break;
                case DragDropSlot::dragState::FailDrop: screen->CancelCarry(); break;
                case DragDropSlot::dragState::Click: break;
            }
        });
}

void ActiveSkillSlot::SetIndex(SkillsUI* screen, int index) {
    _screen = screen;
    _index = index;
}

void ActiveSkillSlot::SetupSkill(int skill) {
    // Skips the redraw when the skill is unchanged. _shown lets the first call through even if the
    // id equals the initial _skill; without it the authored placeholder content would stay.
    if (_skill == skill && _shown) return;
    _skill = skill;
    _shown = true;
    if (SkillInfo* info = _infoDisplayer.Get()) info->DisplaySkill(skill);
}

// ---- SkillsUI ----

SkillsUI::SkillsUI() {
    // The per-frame update serves only to notice Back during a carry.
    SetUpdatePhases(engine::UpdatePhase::Update);
}

SkillsUI* SkillsUI::Instance() {
    return g_instance;
}

void SkillsUI::Fields(engine::Binder& b) {
    b("_offerSlotTemplate", _offerSlotTemplate);
    b("_activeListTemplate", _activeListTemplate);
    b("_passiveListTemplate", _passiveListTemplate);
    b("_activeSkillSlots", _activeSkillSlots);
    b("_infoDisplayer", _infoDisplayer);
    b("_unlockButton", _unlockButton);
    b("_equipButton", _equipButton);
    b("_rerollButton", _rerollButton);
    b("_equipLabel", _equipLabel);
    b("_skillPoints", _skillPoints);
    b("_hint", _hint);
    b("_dragVisual", _dragVisual);
}

void SkillsUI::Methods(engine::MethodList& m) {
    m("Open", &SkillsUI::Open);
    m("Close", &SkillsUI::Close);
    m("UnlockSkill", &SkillsUI::UnlockSkill);
    m("RerollSkills", &SkillsUI::RerollSkills);
    m("EquipSelected", &SkillsUI::EquipSelected);
}

void SkillsUI::Awake() {
    g_instance = this;
    // A slot's index is its position in _activeSkillSlots and is passed to PlayerSkills unchanged,
    // so the authored order must match the slot numbers there.
    for (std::size_t i = 0; i < _activeSkillSlots.size(); ++i)
        if (ActiveSkillSlot* slot = _activeSkillSlots[i].Get()) slot->SetIndex(this, static_cast<int>(i));
    // The screen follows the panel's events, so its state is set up however the panel gets opened
    // or closed, not only through Open and Close here.
    if (UIPanel* panel = Panel()) {
        _openToken = panel->OnOpenPanel.Subscribe([this] { Opened(); });
        _closeToken = panel->OnClosePanel.Subscribe([this] { Closed(); });
        _subscribed = true;
    }
    // The templates stay in the scene as hidden originals; only their copies are shown.
    SetShown(_offerSlotTemplate.Get(), false);
    SetShown(_activeListTemplate.Get(), false);
    SetShown(_passiveListTemplate.Get(), false);
    if (engine::Image* visual = _dragVisual.Get()) SetShown(visual->gameObject(), false);
}

void SkillsUI::OnDestroy() {
    // Without a panel in Awake the tokens were never assigned, so there is nothing to unsubscribe.
    if (_subscribed)
        if (UIPanel* panel = Panel()) {
            panel->OnOpenPanel.Unsubscribe(_openToken);
            panel->OnClosePanel.Unsubscribe(_closeToken);
        }
    // Clears the pointer only if it is still this screen's, so destroying an older screen leaves a
    // newer one registered.
    if (g_instance == this) g_instance = nullptr;
}

UIPanel* SkillsUI::Panel() const {
    return gameObject()->GetComponent<UIPanel>();
}

PlayerSkills* SkillsUI::Skills() const {
    return PlayerSkills::Instance();
}

PlayerStats* SkillsUI::Record() const {
    return GameManager::PlayerData();
}

bool SkillsUI::IsOpen() const {
    const UIPanel* panel = Panel();
    return panel && panel->Open();
}

// Null for an index out of range as well as for an unset reference, so callers can pass an index
// unchecked and test the result.
ActiveSkillSlot* SkillsUI::Slot(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= _activeSkillSlots.size()) return nullptr;
    return _activeSkillSlots[static_cast<std::size_t>(i)].Get();
}

// Only asks the panel; _open and the contents change in Opened, once the panel raises its event.
void SkillsUI::Open() {
    if (UIPanel* panel = Panel()) panel->TryOpen();
}

void SkillsUI::Close() {
    if (UIPanel* panel = Panel()) panel->TryClose();
}

void SkillsUI::Opened() {
    _open = true;
    // Starts from a clean state: no carried skill, no drag image, and Back handled by the panel.
    EndCarry();
    if (PlayerSkills* skills = Skills()) {
        skills->SetScreenOpen(true);
        // The details show an offered skill: the selected one, else the first of the offer.
        const auto offer = skills->Offer();
        // With an offer of 4 and 9 and a selection of 2, skill 4 becomes selected. A selection
        // found in the offer is kept, and an empty offer changes nothing.
        if (!offer.empty() && std::find(offer.begin(), offer.end(), skills->SelectedSkill()) == offer.end())
            skills->SelectSkill(offer[0]);
        _shownSkill = skills->SelectedSkill();
    }
    // Must come before Refresh, which fills existing slots but makes none.
    MakeOfferSlots();
    Refresh();
}

void SkillsUI::Closed() {
    _open = false;
    // Also gives Back handling to the panel again if the screen closes in mid-carry.
    EndCarry();
    if (PlayerSkills* skills = Skills()) skills->SetScreenOpen(false);
}

void SkillsUI::MakeOfferSlots() {
    engine::GameObject* tmpl = _offerSlotTemplate.Get();
    const PlayerSkills* skills = Skills();
    if (!tmpl || !skills) return;
    const std::size_t wanted = skills->Offer().size();
    // The pool only grows: with 3 slots and an offer of 5, two are made, and Refresh hides the
    // surplus when an offer is smaller. A copy without a SkillUISlot still adds an entry, so the
    // loop ends, and Refresh skips it.
    while (_offerSlots.size() < wanted) {
        engine::GameObject* made = engine::Instantiate(*gameObject()->Scene(), *tmpl, tmpl->transform()->Parent());
        made->SetActive(true);
        _offerSlots.emplace_back(made->GetComponent<SkillUISlot>());
    }
}

void SkillsUI::SetupList(bool active) {
    engine::GameObject* tmpl = (active ? _activeListTemplate : _passiveListTemplate).Get();
    auto& list = active ? _activeList : _passiveList;
    const PlayerStats* record = Record();
    // Without a template or a record the list is left as it was.
    if (!tmpl || !record) return;
    const Skill::skillType type = active ? Skill::skillType::Active : Skill::skillType::Passive;
    const std::vector<int> ids = record->GetAllUnlockedSkillsByType(type);
    while (list.size() < ids.size()) {
        engine::GameObject* made = engine::Instantiate(*gameObject()->Scene(), *tmpl, tmpl->transform()->Parent());
        list.emplace_back(made->GetComponent<SkillListElement>());
    }
    // Runs over the whole pool, not just the ids, so entries left from a longer list get hidden.
    for (std::size_t i = 0; i < list.size(); ++i) {
        SkillListElement* entry = list[i].Get();
        if (!entry) continue;
        const bool shown = i < ids.size();
        SetShown(entry->gameObject(), shown);
        if (shown) entry->Setup(this, ids[i]);
    }
}

// Redraws the whole screen from the current skills and record. It changes no game state, so every
// action can call it last.
void SkillsUI::Refresh() {
    PlayerSkills* skills = Skills();
    const PlayerStats* record = Record();
    if (skills) {
        const auto offer = skills->Offer();
        for (std::size_t i = 0; i < _offerSlots.size(); ++i) {
            SkillUISlot* slot = _offerSlots[i].Get();
            if (!slot) continue;
            // A negative id in the offer marks a position with nothing to show, and its slot is
            // hidden while the others keep their places.
            const bool shown = i < offer.size() && offer[i] >= 0;
            SetShown(slot->gameObject(), shown);
            if (shown) slot->Setup(this, offer[i]);
        }
        for (std::size_t i = 0; i < _activeSkillSlots.size(); ++i)
            if (ActiveSkillSlot* slot = _activeSkillSlots[i].Get()) {
                // The mandatory slot always displays its fixed skill, whatever PlayerSkills holds,
                // and its drop slot is locked so the skill cannot be dragged out.
                const int id = static_cast<int>(i) == PlayerSkills::kMandatorySlot
                                   ? GameDatabase::kMandatorySkillId
                                   : skills->ActiveSkill(static_cast<int>(i));
                slot->SetupSkill(id);
                if (DragDropSlot* drop = slot->DropSlot())
                    drop->Lock(static_cast<int>(i) == PlayerSkills::kMandatorySlot);
            }
    }
    SetupList(true);
    SetupList(false);
    if (SkillInfo* info = _infoDisplayer.Get()) info->DisplaySkill(_shownSkill);

    // The unlock button follows the selected offer, while the equip button follows _shownSkill.
    // The two differ once the player picks an entry from a list.
    const int offered = skills ? skills->SelectedSkill() : -1;
    if (engine::Button* unlock = _unlockButton.Get())
        unlock->SetInteractable(offered >= 0 && record && !record->SkillIsUnlocked(offered));
    const Skill* shown = SkillOf(_shownSkill);
    // Passive skills and locked ones leave the button disabled.
    const bool equippable = shown && shown->SkillType() == Skill::skillType::Active && record &&
                            record->SkillIsUnlocked(_shownSkill);
    const bool equipped = skills && _shownSkill >= 0 && skills->IsEquipped(_shownSkill);
    if (engine::Button* equip = _equipButton.Get()) equip->SetInteractable(equippable);
    SetTextIfChanged(_equipLabel.Get(), equipped ? "Unequip" : "Equip");
    SetTextIfChanged(_skillPoints.Get(), SkillPointsText());
    SetHint();
}

std::string SkillsUI::SkillPointsText() const {
    const PlayerStats* record = Record();
    return "Skill points: " + std::to_string(record ? record->SkillPoints() : 0);
}

// Carrying a skill named Dash by keyboard gives "Dash: choose a slot (Back lets go)"; with the
// pointer the last part is left out. When nothing is carried the hint becomes empty.
void SkillsUI::SetHint() {
    std::string hint;
    if (Carrying()) {
        const Skill* skill = SkillOf(_carried);
        hint = (skill ? skill->Name() : std::string("Skill")) + ": choose a slot";
        if (!_carriedByPointer) hint += " (Back lets go)";
    }
    SetTextIfChanged(_hint.Get(), hint);
}

// Changes both the selection in PlayerSkills and the details, so the unlock button acts on this
// skill.
void SkillsUI::SelectOffered(int id) {
    if (PlayerSkills* skills = Skills()) skills->SelectSkill(id);
    _shownSkill = id;
    Refresh();
}

// Changes the details only. The offer selection in PlayerSkills stays, and with it the target of
// the unlock button.
void SkillsUI::SelectListed(int id) {
    _shownSkill = id;
    Refresh();
}

void SkillsUI::UnlockSkill() {
    PlayerSkills* skills = Skills();
    if (!skills) return;
    // Read before unlocking, so the details stay on this skill whatever selection the call leaves
    // behind.
    const int id = skills->SelectedSkill();
    skills->UnlockSkill();
    _shownSkill = id;
    Refresh();
}

void SkillsUI::RerollSkills() {
    PlayerSkills* skills = Skills();
    if (!skills) return;
    skills->RerollSkills();
    // Read after the reroll, unlike in UnlockSkill, because the details should follow the new
    // offer.
    _shownSkill = skills->SelectedSkill();
    MakeOfferSlots();
    Refresh();
}

void SkillsUI::EquipSelected() {
    PlayerSkills* skills = Skills();
    if (!skills || _shownSkill < 0) return;
    // One button does both jobs, and the test matches the one behind its label in Refresh.
    if (skills->IsEquipped(_shownSkill))
        skills->UnequipSkill(_shownSkill);
    else
        skills->EquipSkill(_shownSkill);
    Refresh();
}

// origin is the slot the skill comes from, or kFromList; PutDown uses it to choose between
// swapping and equipping. Calling this during a carry replaces the carried skill. A negative id is
// ignored and leaves the present carry alone.
void SkillsUI::PickUp(int id, int origin, bool byPointer, glm::vec2 at) {
    if (id < 0) return;
    _carried = id;
    _carriedFrom = origin;
    _carriedByPointer = byPointer;
    if (engine::Image* visual = _dragVisual.Get()) {
        SetShown(visual->gameObject(), byPointer);
        if (const Skill* skill = SkillOf(id)) {
            visual->SetSprite(skill->Icon());
            visual->SetColor(skill->IconColor());
        }
        // Places the image at once instead of waiting for the first drag move. It must follow the
        // _carried assignment, since MoveCarried does nothing without a carry.
        if (byPointer) MoveCarried(at);
    }
    // By keyboard or pad the focus goes to the first free slot (else the first) to put it down.
    if (!byPointer)
        if (engine::EventSystem* events = engine::EventSystem::Current()) {
            ActiveSkillSlot* target = Slot(0);
            // Slot 1 is chosen only when 0 is taken and 1 is free; with both free or both taken
            // the focus goes to 0.
            if (PlayerSkills* skills = Skills(); skills && skills->ActiveSkill(0) >= 0 && skills->ActiveSkill(1) < 0)
                target = Slot(1);
            // A skill lifted from a slot aims at the other one instead: from 0 to 1, from any
            // other to 0.
            if (target && origin != kFromList) target = Slot(origin == 0 ? 1 : 0);
            if (target) events->SetSelected(target->gameObject());
        }
    // While a skill is carried Back is read in Update; EndCarry undoes this, so each carry must
    // end through it.
    if (UIPanel* panel = Panel()) panel->SetIgnoreBackButton(true);
    SetHint();
}

void SkillsUI::MoveCarried(glm::vec2 at) {
    if (!Carrying()) return;
    if (engine::Image* visual = _dragVisual.Get()) visual->transform()->SetPosition(glm::vec3(at, 0.0f));
}

// Places the carried skill and returns whether anything changed. The carry ends even when the slot
// is refused, but without a carry or PlayerSkills it returns false at once, with no sound.
bool SkillsUI::PutDown(int slot) {
    PlayerSkills* skills = Skills();
    PlayerStats* record = Record();
    if (!Carrying() || !skills) return false;
    // Copied first, because EndCarry resets both fields.
    const int id = _carried;
    const int from = _carriedFrom;
    EndCarry();
    bool done = false;
    // Only slots below the mandatory one accept a skill; any other index falls through with done
    // false and plays the refusal sound.
    if (slot >= 0 && slot < PlayerSkills::kMandatorySlot) {
        if (from != kFromList) {
            skills->SwapActiveSkills(from, slot);
            // Putting a skill back on its own slot counts as no change.
            done = from != slot;
        } else {
            // A skill from the list may already be equipped. It is then swapped into place instead
            // of set, so it never fills two slots: with skill 7 in slot 0 and skill 3 in slot 1,
            // dropping 7 on slot 1 leaves 3 in slot 0.
            int holding = -1;
            for (int i = 0; i < PlayerSkills::kMandatorySlot; ++i)
                if (skills->ActiveSkill(i) == id) holding = i;
            if (holding >= 0) {
                skills->SwapActiveSkills(holding, slot);
                done = holding != slot;
            } else if (record && (record->SkillIsOwned(id) || record->OwnSkill(id))) {
                // Reached when the skill was owned already or OwnSkill has just returned true. If
                // that call returns false, the slot keeps its content.
                skills->SetActiveSkill(slot, id);
                done = true;
            }
        }
    }
    PlayFeedback(done);
    Refresh();
    return done;
}

void SkillsUI::CancelCarry() {
    // Lets the FailDrop that follows a finished drop pass without a second redraw.
    if (!Carrying()) return;
    EndCarry();
    Refresh();
}

// Resets the carry and what shows it, but leaves the full redraw to the caller. It may be called
// with nothing carried, as Opened and Closed do.
void SkillsUI::EndCarry() {
    _carried = kNone;
    _carriedFrom = kFromList;
    _carriedByPointer = false;
    if (engine::Image* visual = _dragVisual.Get()) SetShown(visual->gameObject(), false);
    if (UIPanel* panel = Panel()) panel->SetIgnoreBackButton(false);
    SetHint();
}

// The first confirm lifts a skill and the second puts it down, so confirming slot 0 and then slot
// 1 swaps the two.
void SkillsUI::SlotConfirmed(int slot) {
    if (Carrying()) {
        PutDown(slot);
        return;
    }
    const ActiveSkillSlot* target = Slot(slot);
    // Empty slots and the mandatory one cannot start a carry.
    if (target && target->HaveSkill() && slot != PlayerSkills::kMandatorySlot) {
        _shownSkill = target->Skill();
        Refresh();
        PickUp(target->Skill(), slot, false);
    }
}

void SkillsUI::Update() {
    if (!Carrying()) return;
    // Back lets go of a carried skill instead of closing the screen (the panel ignores it meanwhile).
    const engine::Input* input = engine::Input::Current();
    // Goes through CancelCarry, so the skill stays where it was and the panel gets Back handling
    // again.
    if (input && input->GetBackDown()) CancelCarry();
}
