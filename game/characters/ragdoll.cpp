/*
 * Lets a jointed object stand whole, blows it apart and then removes it, once per activation.
 * OnEnable resets the bodies, the parts and two clocks, and joins the game manager's loop. From
 * there ManagedUpdate runs one clock up towards Explode and the other down towards Leave. The
 * flags _forceApplied and _gone make each of these happen once, and only OnEnable clears them, so
 * a reused object must be activated again to start over.
 */
#include "game/characters/ragdoll.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/core/game_manager.h"

// _lifeTime has no range check here: at 0 or less the object leaves on its first managed update.
void Ragdoll::Fields(engine::Binder& b) {
    b("_minForce", _minForce);
    b("_maxForce", _maxForce);
    b("_forceOffset", _forceOffset);
    b("_forceRadius", _forceRadius);
    b("_randomness", _randomness);
    b("_forceDelay", _forceDelay);
    b("_lifeTime", _lifeTime);
    b.RequireRange("_forceRadius", _forceRadius, 0.0f, 1000.0f);
    b.RequireRange("_randomness", _randomness, 0.0f, 1000.0f);
    b.RequireRange("_forceDelay", _forceDelay, 0.0f, 1000.0f);
}

// Without a game manager the object is not registered, and nothing else here advances its clocks.
void Ragdoll::AddUpdateable() {
    if (GameManager* manager = GameManager::Instance()) manager->AddUpdateable(this);
}

void Ragdoll::RemoveUpdateable() {
    if (GameManager* manager = GameManager::Instance()) manager->RemoveUpdateable(this);
}

// Runs once per object, at the first activation, before any body has been released, so the pose it
// records is the untouched one. Bodies and parts are held by handle, and the loops that use them
// skip those that no longer resolve.
void Ragdoll::Collect() {
    _setup = true;
    std::vector<engine::Rigidbody*> bodies;
    gameObject()->GetComponentsInChildren<engine::Rigidbody>(bodies, true);
    for (engine::Rigidbody* body : bodies) _bodies.emplace_back(body);
    // Every descendant's rest pose, depth-first (the root keeps wherever it is spawned).
    std::vector<engine::Transform*> open(transform()->Children().rbegin(), transform()->Children().rend());
    // The list works as a stack: children go in last to first, so the first child comes out first.
    // With children A (child A1) and B the order is A, A1, B.
    while (!open.empty()) {
        engine::Transform* t = open.back();
        open.pop_back();
        _originalStructure.push_back({t, t->LocalPosition(), t->LocalRotation()});
        open.insert(open.end(), t->Children().rbegin(), t->Children().rend());
    }
}

void Ragdoll::OnEnable() {
    if (!_setup) Collect();
    AddUpdateable();
    _gone = false;
    _forceApplied = false;
    _currentTime = 0.0f;
    _currentLifetime = _lifeTime;
    for (const auto& handle : _bodies)
        if (engine::Rigidbody* body = handle.Get()) {
            // Kinematic bodies are not moved by forces, so the parts hold their rest pose until
            // Explode releases them.
            body->SetIsKinematic(true);
            body->SetVelocity(glm::vec3(0.0f));
            body->SetAngularVelocity(glm::vec3(0.0f));
        }
    // Positions and rotations: parts that tumbled last time must not start turned.
    for (const RestPose& rest : _originalStructure)
        if (engine::Transform* t = rest.transform.Get()) t->SetLocalPositionAndRotation(rest.position, rest.rotation);
}

void Ragdoll::OnDisable() { RemoveUpdateable(); }

void Ragdoll::Explode() {
    _forceApplied = true;
    // The offset is converted when the explosion happens, so it follows wherever the object was
    // spawned and however it is turned.
    glm::vec3 centre = transform()->TransformPoint(_forceOffset);
    const glm::vec3 scatter = engine::Random::InsideUnitSphere();
    centre += scatter * _randomness;
    for (const auto& handle : _bodies) {
        engine::Rigidbody* body = handle.Get();
        if (!body) continue;
        // The body must be dynamic before the force is added, because a kinematic body ignores it.
        body->SetIsKinematic(false);
        body->SetVelocity(glm::vec3(0.0f));
        body->SetAngularVelocity(glm::vec3(0.0f));
        // Drawn anew for each body, so parts at equal distance from the centre still fly apart at
        // different speeds.
        const float force = engine::Random::Range(_minForce, _maxForce);
        body->AddExplosionForce(force, centre, _forceRadius);
    }
}

// Setting _gone first makes ManagedUpdate return early if it is still called before the next
// activation.
void Ragdoll::Leave() {
    _gone = true;
    RemoveUpdateable();
    engine::GameObject* self = gameObject();
    GameManager* manager = GameManager::Instance();
    // A pooled object goes back to its pool; destroying it would leave the pool a dead instance.
    if (manager && manager->IsSpawnInstance(self)) {
        manager->Despaw(self);
        return;
    }
    engine::Destroy(self);
}

// Both clocks use the same frame time. With _forceDelay 0.1 and frames of 0.04 s the clock reads
// 0.04, 0.08, 0.12, so the explosion comes on the third update; with a delay of 0 it comes on the
// first, not in OnEnable.
void Ragdoll::ManagedUpdate() {
    if (_gone) return;
    const float dt = engine::Time::FrameDelta();
    _currentLifetime -= dt;
    if (!_forceApplied) {
        _currentTime += dt;
        if (_currentTime >= _forceDelay) Explode();
    }
    // Checked after the explosion, so when both fall due in one frame the bodies are released
    // first and the object leaves straight after.
    if (_currentLifetime <= 0.0f) Leave();
}
