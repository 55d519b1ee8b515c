/*
 * Builds a row of hero previews and keeps one index, _selectedCharacter, from which the row's
 * resting place, the texts, the lock indicators and a purchase are worked out. Drags and swipes
 * change a temporary offset, while arrow or pad steps change the index; Update turns both into the
 * container's local x through the lerper. The index counts both the previews and the database's
 * playable heroes, so the two lists must keep the same order. Awake has to build the row and
 * record its starting place before a swipe can be resolved to a hero.
 */
#include "game/home/character_selection.h"

#include <cmath>

#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/pointer_event_data.h"
#include "game/core/game_manager.h"
#include "game/persistence/save_manager.h"
#include "game/progression/game_database.h"
#include "game/progression/player_stats.h"
#include "game/ui/interface_calls.h"

namespace {

// A drag is measured in steps of this many pixels before the sensitivity applies.
constexpr float kPointerUnit = 100.0f;  // [Units: px]

}  // namespace

CharacterSelection::CharacterSelection() {
    SetUpdatePhases(engine::UpdatePhase::Update);
}

void CharacterSelection::Fields(engine::Binder& b) {
    // Each string is the key that scene data uses for the field, so its spelling has to match the
    // authored files even where it is unusual.
    b("_container", _container);
    b("_characterContainer", _characterContainer);
    b("_camera", _camera);
    b("_space", _space);
    b("_swipeSensivity", _swipeSensivity);
    b("_characterName", _characterName);
    b("_characterPrice", _characterPrice);
    b("_unlockedIndicator", _unlockedIndicator);
    b("_lockedIndicator", _lockedIndicator);
    b("_rotation", _rotation);
    b("_selectionLerper", _selectionLerper);
    b("_baseCharacterPreview", _baseCharacterPreview);
    b("_onBuyCharacter", _onBuyCharacter);
    b("_onCannotBuyCharacter", _onCannotBuyCharacter);
}

void CharacterSelection::Methods(engine::MethodList& m) {
    m("SwipeCharacters", &CharacterSelection::SwipeCharacters);
    m("StopSwipe", &CharacterSelection::StopSwipe);
    // The scene-side name SwitchCharacter leads to SwitchNext, so an authored call passes a bool
    // for next or previous, not the index that the C++ method SwitchCharacter takes.
    m("SwitchCharacter", &CharacterSelection::SwitchNext);
    m("SelectCharacter", &CharacterSelection::SelectCharacter);
    m("RefreshAll", &CharacterSelection::RefreshAll);
}

std::string CharacterSelection::BuyQuestion(const std::string& name, int price) {
    return "Buy " + name + " for $" + std::to_string(price) + "?";
}

const GameDatabase* CharacterSelection::Database() const {
    const GameManager* manager = GameManager::Instance();
    return manager ? manager->Database() : nullptr;
}

// Counts database entries, while CharacterCount() counts the previews built in Awake. Code that
// indexes PlayableCharacters() checks against this one; without a database it is 0, so no index
// passes.
int CharacterSelection::HeroCount() const {
    const GameDatabase* database = Database();
    return database ? static_cast<int>(database->PlayableCharacters().size()) : 0;
}

void CharacterSelection::Awake() {
    engine::GameObject* container = _characterContainer.Get();
    if (!container) {
        engine::Log::Error("CharacterSelection: no _characterContainer; the line-up stays empty");
        return;
    }
    // World position, taken before the container is moved to the selected hero at the end of
    // Awake. StopSwipe measures every preview against it, so reading it after that move would
    // shift the point that counts as the middle.
    _center = container->transform()->Position();
    if (engine::Camera* camera = _camera.Get()) camera->SetEnabled(false);
    if (engine::GameObject* base = _baseCharacterPreview.Get()) base->SetActive(true);
    if (const GameDatabase* database = Database()) {
        const auto& heroes = database->PlayableCharacters();
        for (std::size_t i = 0; i < heroes.size(); ++i) {
            const engine::Template* model = heroes[i].Model();
            engine::GameObject* preview =
                model ? engine::Instantiate(*gameObject()->Scene(), *model, container->transform()) : nullptr;
            if (!preview) {
                engine::Log::Warning("CharacterSelection: hero " + heroes[i].Name() + " has no model to show");
                // An empty object takes the place of a missing model. Skipping the hero instead
                // would move all later previews down by one, and _characters[i] would no longer
                // belong to hero i.
                preview = gameObject()->Scene()->CreateObject(heroes[i].Name(), container->transform());
            }
            preview->transform()->SetLocalPositionAndRotation(
                glm::vec3(-_space * static_cast<float>(i), 0.0f, 0.0f),
                engine::math::FromEuler(glm::vec3(0.0f, _rotation, 0.0f)));
            _characters.emplace_back(preview);
        }
    }
    if (engine::GameObject* base = _baseCharacterPreview.Get()) base->SetActive(false);
    // Start on the player's hero, with the row already in place.
    const PlayerStats* stats = GameManager::PlayerData();
    const int selected = stats ? stats->SelectedCharacter() : 0;
    // A stored selection outside the row falls back to hero 0. The index is also 0 when the row is
    // empty, which is why the other methods still check the count before using it.
    _selectedCharacter = selected >= 0 && selected < CharacterCount() ? selected : 0;
    // With _space 5 and hero 2 selected, the row starts at local x -10, the same resting place
    // that Update aims for.
    const float start = -_space * static_cast<float>(_selectedCharacter);
    // Update overwrites the container's x with the lerper's value, so the lerper is given the
    // start value too, not just the container.
    _selectionLerper.SetValueBy(start, 1.0f, 1e6f);
    container->transform()->SetLocalPosition(glm::vec3(start, 0.0f, 0.0f));
}

void CharacterSelection::Start() {
    if (engine::Camera* camera = _camera.Get()) camera->SetEnabled(true);
    RefreshAll();
}

void CharacterSelection::Update() {
    engine::GameObject* container = _characterContainer.Get();
    if (!container) return;
    const float a = _space * static_cast<float>(_selectedCharacter);
    // The swipe offset is added to the resting place -a. With _space 5, hero 2 and an offset of 3,
    // the target is 3 - 10 = -7 while the swipe is held; once it ends, the target is the resting
    // place of whichever hero is then selected.
    const float x = _swiping ? _selectionLerper.SetValue(_totalSwipe - a, 100.0f) : _selectionLerper.SetValue(-a);
    container->transform()->SetLocalPosition(glm::vec3(x, 0.0f, 0.0f));
}

// The direction sets the whole offset and does not add to the previous one, so repeating a call
// with the same value leaves the target where it was. The swipe stays held until StopSwipe is
// called.
void CharacterSelection::SwipeCharacters(float direction) {
    _totalSwipe = _swipeSensivity * direction;
    _swiping = true;
}

void CharacterSelection::OnBeginDrag(engine::PointerEventData& data) {
    // The start point is taken only when no swipe is held, so a drag that begins during another
    // does not make the offset jump.
    if (!_swiping) _startPointer = data.position.x;
}

void CharacterSelection::OnDrag(engine::PointerEventData& data) {
    // The offset is computed from the start point each time, so it does not depend on how many
    // drag events arrive. A drag of 150 px at sensitivity 3 gives 150 / 100 x 3 = 4.5 units,
    // almost one step of a row spaced by 5.
    _totalSwipe = (data.position.x - _startPointer) / kPointerUnit * _swipeSensivity;
    _swiping = true;
}

void CharacterSelection::OnEndDrag(engine::PointerEventData&) {
    StopSwipe();
}

// Selects by where the previews stand at this moment, not by _totalSwipe, so a row that has not
// yet caught up with the pointer settles on the hero actually seen near the middle. _totalSwipe
// keeps its last value, which Update ignores once _swiping is false.
void CharacterSelection::StopSwipe() {
    _swiping = false;
    // The row's world x where preview i sits is measured against the container's first place.
    int nearest = _selectedCharacter;
    // Also an upper limit: a preview 10000 units away or more is not considered, and if none is
    // closer the current selection stays.
    float best = 10000.0f;
    for (int i = 0; i < CharacterCount(); ++i) {
        const engine::GameObject* preview = _characters[static_cast<std::size_t>(i)].Get();
        if (!preview) continue;
        const float distance = std::abs(preview->transform()->Position().x - _center.x);
        // The strict comparison gives a tie to the lower index.
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    SwitchCharacter(nearest);
}

// Changes only the index and what is displayed; the row itself slides over in the following Update
// calls. An index outside the row is refused and the old selection kept.
void CharacterSelection::SwitchCharacter(int index) {
    const int count = CharacterCount();
    if (count == 0) return;
    if (index < 0 || index >= count) {
        engine::Log::Warning("CharacterSelection: no hero " + std::to_string(index) + " in the line-up");
        return;
    }
    _selectedCharacter = index;
    RefreshAll();
}

void CharacterSelection::SwitchNext(bool next) {
    const int count = CharacterCount();
    if (count == 0) return;
    // In C++ the remainder of a negative number is negative, so count is added before the second
    // remainder. With 4 heroes, stepping back from 0 gives -1 % 4 = -1, then -1 + 4 = 3; stepping
    // forward from 3 gives 4 % 4 = 0.
    SwitchCharacter(((_selectedCharacter + (next ? 1 : -1)) % count + count) % count);
}

void CharacterSelection::RefreshAll() {
    const GameDatabase* database = Database();
    // The entry is looked up anew on each refresh and the pointer is not kept. With no matching
    // entry both texts are emptied, so no earlier hero's name or price stays on screen.
    const GameDatabase::SelectableCharacter* hero =
        database && _selectedCharacter < HeroCount() ? &database->PlayableCharacters()[static_cast<std::size_t>(_selectedCharacter)]
                 : nullptr;
    if (engine::Text* name = _characterName.Get()) name->SetText(hero ? hero->Name() : "");
    if (engine::Text* price = _characterPrice.Get()) price->SetText(hero ? "$" + std::to_string(hero->Price()) : "");
    const PlayerStats* stats = GameManager::PlayerData();
    // Without player data the hero counts as locked, so the lock objects are shown.
    const bool unlocked = stats && stats->IsCharacterUnlocked(_selectedCharacter);
    for (auto& object : _unlockedIndicator)
        if (engine::GameObject* o = object.Get()) o->SetActive(unlocked);
    for (auto& object : _lockedIndicator)
        if (engine::GameObject* o = object.Get()) o->SetActive(!unlocked);
}

void CharacterSelection::SelectCharacter() {
    PlayerStats* stats = GameManager::PlayerData();
    const GameDatabase* database = Database();
    if (!stats || !database || _selectedCharacter >= HeroCount()) return;
    if (stats->IsCharacterUnlocked(_selectedCharacter)) {
        stats->SelectCharacter(_selectedCharacter);
        if (GameManager* manager = GameManager::Instance()) manager->SkinPlayer();
        if (engine::GameObject* container = _container.Get()) container->SetActive(false);
        RefreshAll();
        return;
    }
    const auto& hero = database->PlayableCharacters()[static_cast<std::size_t>(_selectedCharacter)];
    // The answer to the question may come after this component is gone, so the callback holds a
    // handle and checks it instead of capturing this.
    engine::Handle<CharacterSelection> self(this);
    // A false result means that no question could be shown, so the purchase goes ahead without
    // one.
    if (!ui::ShowMessage(BuyQuestion(hero.Name(), hero.Price()), [self] {
            if (CharacterSelection* selection = self.Get()) selection->Buy();
        }, nullptr))
        Buy();
}

void CharacterSelection::Buy() {
    PlayerStats* stats = GameManager::PlayerData();
    GameManager* manager = GameManager::Instance();
    if (!stats) return;
    // BuyCharacter both decides and carries out the purchase, so no price check is made here. Both
    // outcomes end in RefreshAll, after their event has been raised.
    if (!stats->BuyCharacter(_selectedCharacter)) {
        if (manager && manager->HasSetup()) ui::ShowNotification(manager->UISettings().NotEnoughGoldMessage());
        _onCannotBuyCharacter.Raise();
        RefreshAll();
        return;
    }
    // The sound needs the manager's setup, but the purchase does not: without a setup it is still
    // saved and announced.
    if (manager && manager->HasSetup()) manager->AudioSettings().PurchaseAudio().Play();
    if (SaveManager* save = SaveManager::Instance()) save->Save(true);
    _onBuyCharacter.Raise();
    RefreshAll();
}

// ---- CharacterSwitcher ----

void CharacterSwitcher::Fields(engine::Binder& b) {
    b("_selection", _selection);
}

// Only the sign of x matters, so a step moves the row by one hero whatever its size, and purely
// vertical steps are ignored.
void CharacterSwitcher::OnMove(glm::ivec2 direction) {
    CharacterSelection* selection = _selection.Get();
    if (!selection || direction.x == 0) return;
    selection->SwitchNext(direction.x > 0);
}
