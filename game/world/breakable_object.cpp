/*
 * Breaks a prop into pieces that fly, land and disappear. Start cuts the intact mesh into
 * fragments, unless another copy has shared its own, and builds a hidden object for each. Break
 * swaps the intact visual for these pieces, gives each a speed and a landing time, and hands the
 * rewards to the components beside it. From then on ManagedUpdate, registered with the GameManager
 * while the object is enabled, steps the flight and counts down to the object's destruction.
 * Flight is computed in this object's local space, where y = 0 is the ground.
 */
#include "game/world/breakable_object.h"

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "game/characters/damageable.h"
#include "game/core/game_manager.h"
#include "game/world/breakable_fragments.h"
#include "game/world/i_breakable_rewards.h"

namespace {

constexpr int kDamageTag = 0;
long long s_brokenCount = 0;

// The mesh of `object`'s filter in the space of `space`.
engine::Mesh MeshInSpace(const engine::GameObject& object, const engine::Transform& space) {
    const engine::MeshFilter* filter = object.GetComponent<engine::MeshFilter>();
    const engine::Mesh* mesh = filter ? filter->GetMesh() : nullptr;
    if (!mesh) return {};
    const glm::mat4 toSpace = space.WorldToLocalMatrix() * object.transform()->LocalToWorldMatrix();
    // Normals take the inverse transpose so that they stay at right angles to the faces under
    // uneven scale: with x scaled by 2, a normal's x is multiplied by 0.5 before it is made unit
    // length again.
    const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(toSpace)));
    std::vector<engine::MeshVertex> vertices = mesh->Vertices();
    for (engine::MeshVertex& v : vertices) {
        v.position = glm::vec3(toSpace * glm::vec4(v.position, 1.0f));
        v.normal = engine::math::SafeNormalize(normals * v.normal);
    }
    // Copied because a mirroring, such as x scaled by -1, swaps two corners of each triangle: 0,
    // 1, 2 becomes 0, 2, 1.
    std::vector<std::uint32_t> indices = mesh->Indices();
    // A mirroring placement turns the faces inside out: wind them back.
    if (glm::determinant(glm::mat3(toSpace)) < 0.0f)
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) std::swap(indices[i + 1], indices[i + 2]);
    return engine::Mesh(std::move(vertices), std::move(indices));
}

// Blends from no rotation (t = 0) to the target (t = 1); halfway to a quarter turn gives 45
// degrees. `t` is not clamped, so a value above 1 turns past the target. A blend too short to
// normalise gives no rotation.
glm::quat LerpUnclamped(const glm::quat& target, float t) {
    glm::quat to = target;
    if (to.w < 0.0f) to = -to;  // the shorter way from no rotation
    const glm::quat blended = glm::quat(1.0f, 0.0f, 0.0f, 0.0f) * (1.0f - t) + to * t;
    const float length = glm::length(blended);
    return length > 1e-8f ? blended / length : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

}  // namespace

BreakableObject::~BreakableObject() = default;

void BreakableObject::Fields(engine::Binder& b) {
    b("coinsToAdd", coinsToAdd);
    b("_lootTries", _lootTries);
    b("_spawnOffset", _spawnOffset);
    b("lifetimeAfterBreaking", lifetimeAfterBreaking);
    b("originalMesh", originalMesh);
    b("iterations", iterations);
    b("crossSectionMat", crossSectionMat);
    b("impulseMinMax", impulseMinMax);
    b("gravity", gravity);
    b("breakingSoundAsset", breakingSoundAsset);
    if (!b.Reading()) return;
    if (originalMesh.Path().empty())
        b.Problem("originalMesh", "needs the intact visual (an object with a mesh)");
    // The number of fragments can double with each step, so 6 already allows 64 pieces, each an
    // object of its own.
    b.RequireRange("iterations", iterations, 0, 6);
    b.RequireRange("_lootTries", _lootTries, 0, 100);
    b.RequireRange("lifetimeAfterBreaking", lifetimeAfterBreaking, 0.0f, 600.0f);
    // Written as a negated condition, so that NaN is reported too.
    if (!(impulseMinMax.x >= 0.0f && impulseMinMax.y >= impulseMinMax.x))
        b.Problem("impulseMinMax", "needs 0 <= min <= max");
    if (!(gravity.y < 0.0f)) b.Problem("gravity", "must pull down (y < 0), or the pieces never land");
}

void BreakableObject::Methods(engine::MethodList& m) {
    m("Break", &BreakableObject::Break);
}

long long BreakableObject::BrokenCount() {
    return s_brokenCount;
}

// ---- lifecycle ------------------------------------------------------------------------------

void BreakableObject::Awake() {
    _damageable = gameObject()->GetComponent<Damageable>();
    if (Damageable* damageable = _damageable.Get())
        damageable->OnDamage.SubscribeOwned(this, kDamageTag,
                                            [this](Character*, const Damageable::HitData&) { Break(); });
}

// An object given fragments by ShareFragments before this point neither cuts its mesh nor builds
// its pieces again.
void BreakableObject::Start() {
    if (!_fragments) PrepareFragments();
    if (!piecesParent) BuildPieces();
}

// Resumes a flight or countdown interrupted by disabling, or starts one for a break that happened
// while disabled; an intact prop takes no updates.
void BreakableObject::OnEnable() {
    if (_broken) AddUpdateable();
}

void BreakableObject::OnDisable() {
    RemoveUpdateable();
}

void BreakableObject::OnDestroy() {
    Unsubscribe();
}

void BreakableObject::Unsubscribe() {
    if (Damageable* damageable = _damageable.Get()) damageable->OnDamage.Unsubscribe(this, kDamageTag);
}

void BreakableObject::AddUpdateable() {
    if (_updating) return;
    if (GameManager* manager = GameManager::Instance()) {
        manager->AddUpdateable(this);
        _updating = true;
    }
}

void BreakableObject::RemoveUpdateable() {
    if (!_updating) return;
    if (GameManager* manager = GameManager::Instance()) manager->RemoveUpdateable(this);
    _updating = false;
}

// ---- preparing ------------------------------------------------------------------------------

void BreakableObject::PrepareFragments() {
    // The mesh is taken in this object's space, where the pieces are placed later. With no intact
    // visual an empty mesh is passed and `_fragments` is set all the same, so BuildPieces still
    // makes its holder.
    const engine::GameObject* intact = originalMesh.Get();
    const engine::Mesh mesh = intact ? MeshInSpace(*intact, *transform()) : engine::Mesh();
    _fragments = BreakableFragments::Cut(mesh, iterations);
}

// The meshes are shared, the piece objects are this object's own. Fails, changing nothing, when
// the source has no fragments yet.
bool BreakableObject::ShareFragments(const BreakableObject& source) {
    if (!source._fragments) return false;
    _fragments = source._fragments;
    BuildPieces();
    return true;
}

void BreakableObject::BuildPieces() {
    engine::Scene& scene = *gameObject()->Scene();
    // A copy of an object that already had its pieces brings a holder whose meshes did not come
    // along (meshes made by code are not authored): it goes.
    for (engine::Transform* child : transform()->Children())
        if (child->gameObject()->Name() == "Shattered pieces" && child->gameObject() != piecesParent.Get()) {
            child->gameObject()->SetActive(false);
            scene.Destroy(child->gameObject());
        }
    if (engine::GameObject* old = piecesParent.Get()) {
        old->SetActive(false);
        scene.Destroy(old);
    }
    shatterPieces.clear();
    if (!_fragments) return;

    engine::GameObject* holder = scene.CreateObject("Shattered pieces", transform());
    holder->SetActive(false);
    // With the holder unmoved and unrotated, a fragment's `center` serves directly as its local
    // position.
    holder->transform()->SetLocalPositionAndRotation(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    piecesParent = holder;

    engine::Material surface;
    if (const engine::GameObject* intact = originalMesh.Get())
        if (const auto* renderer = intact->GetComponent<engine::MeshRenderer>())
            surface = renderer->GetMaterial();

    const glm::vec3 centre = _fragments->Center();
    const glm::vec3 up = engine::math::kUp;
    const glm::quat lying = engine::math::LookRotation(-up, glm::vec3(-1.0f, 0.0f, 0.0f));
    shatterPieces.reserve(_fragments->Pieces().size());
    for (const BreakableFragments::Fragment& fragment : _fragments->Pieces()) {
        engine::GameObject* piece = scene.CreateObject("Piece", holder->transform());
        piece->transform()->SetLocalPosition(fragment.center);
        piece->AddComponent<engine::MeshFilter>()->SetMesh(fragment.surface);
        piece->AddComponent<engine::MeshRenderer>()->SetMaterial(surface);
        if (!fragment.crossSection->Empty()) {
            engine::GameObject* cut = scene.CreateObject("Cross section", piece->transform());
            cut->AddComponent<engine::MeshFilter>()->SetMesh(fragment.crossSection);
            cut->AddComponent<engine::MeshRenderer>()->SetMaterial(crossSectionMat);
        }
        // `localForceVector` is only a direction until Break multiplies it by a random strength;
        // after that it is the piece's velocity.
        ShatterPiece& shatter = shatterPieces.emplace_back();
        shatter.gameObject = piece;
        shatter.pieceCenter = fragment.center;
        shatter.localForceVector = glm::normalize(engine::math::SafeNormalize(centre - fragment.center) + up);
        shatter.onGroundRotation = engine::math::LookRotation(shatter.localForceVector, up) * lying;
    }
}

// ---- breaking -------------------------------------------------------------------------------

void BreakableObject::Break() {
    // A second hit must not pay the rewards again or scale the speeds a second time.
    if (_broken) return;
    _broken = true;
    if (engine::GameObject* intact = originalMesh.Get()) intact->SetActive(false);
    if (engine::GameObject* holder = piecesParent.Get()) holder->SetActive(true);
    if (auto* collider = gameObject()->GetComponent<engine::Collider>()) collider->SetEnabled(false);
    _destroyIn = lifetimeAfterBreaking;
    exploding = true;
    explTimer = 0.0f;

    for (ShatterPiece& piece : shatterPieces) {
        const float strength = engine::Random::Range(impulseMinMax.x, impulseMinMax.y);
        piece.localForceVector *= strength;
        piece.timeToGround = TimeToGround(piece.localForceVector.y, piece.pieceCenter.y, gravity.y);
    }

    BreakableReward reward;
    reward.breakable = this;
    // Rolled once, so every reward component on the object receives the same amount.
    reward.coins = coinsToAdd.GetRandomInt();
    const engine::GameObject* intact = originalMesh.Get();
    reward.coinOrigin = intact ? intact->transform()->Position() : transform()->Position();
    reward.lootTries = _lootTries;
    reward.lootPoint = transform()->TransformPoint(_spawnOffset);
    for (std::size_t i = 0; i < gameObject()->ComponentCount(); ++i)
        if (auto* rewards = dynamic_cast<IBreakableRewards*>(gameObject()->ComponentAt(i)))
            rewards->ReleaseRewards(reward);

    if (breakingSoundAsset.Clip().Get()) breakingSoundAsset.Play(transform()->Position());
    ++s_brokenCount;
    // If the object is inactive now, OnEnable registers it later, since `_broken` is already set.
    if (IsActiveAndEnabled()) AddUpdateable();
    OnBreak.Raise(this);
}

// ---- flight ---------------------------------------------------------------------------------

float BreakableObject::TimeToGround(float velocityY, float height, float gravityY) {
    // Finds the first time t at which height + velocityY * t + gravityY * t * t / 2 comes down to
    // 0. For speed 3, height 2 and gravity -10 the square root is 7, which gives (-7 - 3) / -10 =
    // 1 second.
    constexpr float kNever = std::numeric_limits<float>::infinity();
    if (!(height > 0.0f)) return 0.0f;
    if (gravityY < 0.0f)
        return (-std::sqrt(velocityY * velocityY - 2.0f * gravityY * height) - velocityY) / gravityY;
    if (velocityY >= 0.0f) return kNever;
    if (gravityY == 0.0f) return -height / velocityY;
    // Upward gravity may turn the piece back before it lands. With gravity 2, height 4 and speed
    // -5 the discriminant is 9 and the earlier root is (5 - 3) / 2 = 1 second; with speed -3 it is
    // -7, so the piece never lands.
    const float discriminant = velocityY * velocityY - 2.0f * gravityY * height;
    if (discriminant < 0.0f) return kNever;
    return (-velocityY - std::sqrt(discriminant)) / gravityY;
}

void BreakableObject::StepPiece(ShatterPiece& piece, glm::vec3& localPosition, glm::quat& localRotation,
                                const glm::vec3& gravity, float elapsed, float deltaTime) {
    if (piece.hitGround) return;
    // A piece that starts at or below the ground lies there at once, turned as it lies.
    if (!(piece.timeToGround > 0.0f)) {
        localRotation = LerpUnclamped(piece.onGroundRotation, 1.0f);
        piece.hitGround = true;
        return;
    }
    // The position moves by the old velocity before gravity is added, so a piece can land a little
    // after `timeToGround`. With speed 3, height 2, gravity -10 and steps of 0.1 it lands at 1.1
    // seconds instead of 1, and the rotation share ends at 1.1.
    localPosition += piece.localForceVector * deltaTime;
    piece.localForceVector += gravity * deltaTime;
    // One that never comes down does not turn.
    const float share = elapsed / piece.timeToGround;
    localRotation = LerpUnclamped(piece.onGroundRotation, std::isfinite(share) ? share : 0.0f);
    if (localPosition.y <= 0.0f) piece.hitGround = true;
}

void BreakableObject::ManagedUpdate() {
    const float dt = engine::Time::Delta();
    // Once every piece has landed or is gone, the flight part is skipped and only the countdown
    // goes on.
    if (exploding) {
        explTimer += dt;
        bool flying = false;
        for (ShatterPiece& piece : shatterPieces) {
            engine::GameObject* object = piece.gameObject.Get();
            if (!object || piece.hitGround) continue;
            engine::Transform* t = object->transform();
            glm::vec3 position = t->LocalPosition();
            glm::quat rotation = t->LocalRotation();
            StepPiece(piece, position, rotation, gravity, explTimer, dt);
            t->SetLocalPositionAndRotation(position, rotation);
            flying = flying || !piece.hitGround;
        }
        exploding = flying;
    }
    // A negative value means no countdown; it is set to -1 before the destruction is requested, so
    // the request is made once. The lifetime runs from the break, so a short one removes pieces
    // still in the air.
    if (_destroyIn >= 0.0f) {
        _destroyIn -= dt;
        if (_destroyIn <= 0.0f) {
            _destroyIn = -1.0f;
            RemoveUpdateable();
            gameObject()->Scene()->Destroy(gameObject());
        }
    }
}
