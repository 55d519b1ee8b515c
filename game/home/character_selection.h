#pragma once
// CharacterSelection: the home scene's line-up of heroes, a row of 3D previews that a second camera
// renders into a texture shown on the canvas (RawImage). The player moves along the row by dragging
// or swiping over that image, with the arrow keys or a pad (CharacterSwitcher on the focused menu
// button), and chooses or buys the hero in the middle.
//
//  - Created: a preview of every playable hero of the game database, in database order, under
//    "_characterContainer" at local (-"_space" x i, 0, 0) with local yaw "_rotation" (the hero's
//    model, while "_baseCharacterPreview" is shown); the camera is off until the first frame. The
//    container is authored turned so that preview i is centred when it sits at -"_space" x i.
//  - Every frame: the container's local x follows a lerper toward -"_space" x selected, or, while
//    a swipe is held, toward the swipe offset minus that at a hundred times the lerper's speed.
//  - Drag: the offset is (pointer x - start x) / 100 px x "_swipeSensivity"; at the end the preview
//    nearest the container's starting point is selected.
//  - SelectCharacter(): an unlocked hero becomes the player's selected hero (saved) and
//    "_container" (if any) closes. A locked one is offered for its price with a confirmation
//    message (bought at once when the scene has no messages); a purchase that the gold does not
//    cover shows the setup's "not enough gold" notification and raises "_onCannotBuyCharacter",
//    a purchase that succeeds plays the setup's purchase sound, saves and raises "_onBuyCharacter".
//  - Texts: the name of the selected hero, and its price as "$<price>". "_unlockedIndicator"
//    objects are shown exactly while the selected hero is unlocked, "_lockedIndicator" while not.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/authored_event.h"
#include "engine/core/component.h"
#include "engine/core/event_methods.h"
#include "engine/core/handle.h"
#include "engine/core/object_ref.h"
#include "engine/render/camera.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/text.h"
#include "game/core/tools/lerper.h"

class GameDatabase;
class PlayerStats;

class CharacterSelection : public engine::Component,
                           public engine::IBeginDragHandler,
                           public engine::IDragHandler,
                           public engine::IEndDragHandler {
    QUILLO_COMPONENT(CharacterSelection)

public:
    CharacterSelection();
    void Fields(engine::Binder& b) override;
    static void Methods(engine::MethodList& m);

    // The question asked before a purchase: "Buy <name> for $<price>?".
    static std::string BuyQuestion(const std::string& name, int price);

    // The database entry of the selected hero (null without a database).
    int SelectedIndex() const { return _selectedCharacter; }
    int CharacterCount() const { return static_cast<int>(_characters.size()); }
    bool Swiping() const { return _swiping; }
    float TotalSwipe() const { return _totalSwipe; }

    void SwipeCharacters(float direction);
    void StopSwipe();
    void SwitchCharacter(int index);
    // The next hero (true) or the previous one, wrapping around at both ends.
    void SwitchNext(bool next);
    void SelectCharacter();
    void RefreshAll();

    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Buy();
    const GameDatabase* Database() const;
    int HeroCount() const;

    engine::ObjectRef<engine::GameObject> _container;
    engine::ObjectRef<engine::GameObject> _characterContainer;
    engine::ObjectRef<engine::Camera> _camera;
    float _space = 5.0f;
    float _swipeSensivity = 3.0f;
    engine::ObjectRef<engine::Text> _characterName;
    engine::ObjectRef<engine::Text> _characterPrice;
    std::vector<engine::ObjectRef<engine::GameObject>> _unlockedIndicator;
    std::vector<engine::ObjectRef<engine::GameObject>> _lockedIndicator;
    float _rotation = 45.0f;  // [Units: deg]
    Tolvern::Tools::Lerper _selectionLerper{4.0f};
    engine::ObjectRef<engine::GameObject> _baseCharacterPreview;
    engine::AuthoredEvent<> _onBuyCharacter;
    engine::AuthoredEvent<> _onCannotBuyCharacter;

    std::vector<engine::Handle<engine::GameObject>> _characters;
    int _selectedCharacter = 0;
    float _totalSwipe = 0.0f;
    bool _swiping = false;
    float _startPointer = 0.0f;
    glm::vec3 _center{0.0f};
};

// On a focusable widget of the menu: left and right navigation steps move the line-up to the
// previous or next hero. Give the widget explicit navigation without left and right neighbours.
//     {"type": "CharacterSwitcher", "_selection": "#Line-up"}
class CharacterSwitcher : public engine::Component, public engine::IMoveHandler {
    QUILLO_COMPONENT(CharacterSwitcher)

public:
    void Fields(engine::Binder& b) override;
    void OnMove(glm::ivec2 direction) override;

private:
    engine::ObjectRef<CharacterSelection> _selection;
};
