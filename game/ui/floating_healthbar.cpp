#include "game/ui/floating_healthbar.h"

#include <string_view>

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/world_follower.h"
#include "game/characters/character.h"
#include "game/characters/health.h"
#include "game/core/game_manager.h"
#include "game/fight/hit_data.h"
#include "game/ui/ui_manager.h"

namespace Tolvern::UI {

namespace {

constexpr int kDamageTag = 0x4642;  // this bar's damage subscription

engine::Transform* ChildNamed(engine::Transform* parent, std::string_view name) {
    for (engine::Transform* child : parent->Children())
        if (child->gameObject()->Name() == name) return child;
    return nullptr;
}

}  // namespace

FloatingHealthbar::FloatingHealthbar() {
    SetUpdatePhases(engine::UpdatePhase::Update);
}

void FloatingHealthbar::Fields(engine::Binder& b) {
    b("_fillbar", _fillbar);
    b("_shieldFillbar", _shieldFillbar);
    b("_body", _body);
    b("_offset", _offset);
    b("_relativeSize", _relativeSize);
    b("_relativeSizeMultiplier", _relativeSizeMultiplier);
}

Character* FloatingHealthbar::GetCharacter() const {
    return static_cast<Character*>(_character.Get());
}

bool FloatingHealthbar::BodyShown() const {
    const engine::GameObject* body = _body.Get();
    return body && body->ActiveSelf();
}

void FloatingHealthbar::Setup(Character* character) {
    Release();
    if (!character) return;
    _character = engine::Handle<engine::Component>(character);
    character->OnDamage.SubscribeOwned(this, kDamageTag, [this](Character*, const Tolvern::FightSystem::HitData&) { OnDamage(); });
    if (auto* follower = gameObject()->GetComponent<engine::WorldFollower>()) {
        engine::Transform* top = ChildNamed(character->transform(), "CollisionTop");
        follower->SetTarget(top ? top : character->transform(), _offset);
    }
    if (auto* rect = gameObject()->GetComponent<engine::RectTransform>(); rect && _originalSize < 0.0f)
        _originalSize = rect->SizeDelta().x;
    _setup = true;
    Refresh();
    if (engine::GameObject* body = _body.Get()) body->SetActive(false);
}

void FloatingHealthbar::Release() {
    if (Character* character = GetCharacter()) character->OnDamage.Unsubscribe(this, kDamageTag);
    _character.Reset();
    if (auto* follower = gameObject()->GetComponent<engine::WorldFollower>()) follower->SetTarget(nullptr);
    _setup = false;
}

void FloatingHealthbar::Refresh() {
    Character* character = GetCharacter();
    const ::Health* health = character ? character->Health() : nullptr;
    if (!health) return;
    if (_relativeSize && _originalSize >= 0.0f) {
        if (auto* rect = gameObject()->GetComponent<engine::RectTransform>()) {
            const float width = _originalSize + character->OverallStats().Health() * _relativeSizeMultiplier;
            if (rect->SizeDelta().x != width) rect->SetSizeDelta({width, rect->SizeDelta().y});
        }
    }
    if (engine::Image* fill = _fillbar.Get()) fill->SetFillAmount(health->PercentHealth());
    if (engine::Image* fill = _shieldFillbar.Get()) fill->SetFillAmount(health->PercentShield());
    _displayTime = 0.0f;
    if (engine::GameObject* body = _body.Get(); body && !body->ActiveSelf()) body->SetActive(true);
}

void FloatingHealthbar::OnDamage() {
    Refresh();
    const Character* character = GetCharacter();
    const ::Health* health = character ? character->Health() : nullptr;
    if (!health || health->PercentHealth() <= 0.0f || health->Dead()) Return();
}

void FloatingHealthbar::Return() {
    Release();
    if (UIManager* hud = UIManager::Instance())
        hud->ReturnHealthbar(this);
    else
        gameObject()->SetActive(false);
}

void FloatingHealthbar::Update() {
    if (!_setup) return;
    const Character* character = GetCharacter();
    if (!character || !character->gameObject()->ActiveInHierarchy() || character->IsDead()) {
        Return();
        return;
    }
    if (!BodyShown()) return;
    _displayTime += engine::Time::FrameDelta();
    const GameManager* manager = GameManager::Instance();
    const float delay = manager && manager->HasSetup() ? manager->UISettings().HealthbarFadeDelay() : 1.0f;
    if (_displayTime >= delay) _body.Get()->SetActive(false);
}

void FloatingHealthbar::OnDestroy() {
    Release();
}

}  // namespace Tolvern::UI
