// Physics queries through our layer ("Ours") and through raw Bullet ("Bullet"), on the same world
// (400 static boxes, half extents 0.5-3, a third of them turned, over 100 x 100 m), the same 1024
// queries and the same result buffers, in one run. Counters:
//   hits            results per query: the same colliders on both sides, up to Bullet's margins,
//                   except that Bullet's sweeps also report a capsule that starts inside a box
//                   (about 11% of these queries) where ours, by rule, does not
//   allocs          heap allocations per query over one warm pass of every query (operator new and
//                   Bullet's allocator)
//   bullet_vs_ours  (Ours only) Bullet's time per query / ours, measured side by side
//
// Our overlaps run the broadphase plus our own exact tests; Bullet's go through its general
// contactTest. Our rays and casts also test each candidate exactly in our own code; Bullet's use
// rayTest and convexSweepTest. Our side includes the per-query check for moved transforms.
#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <LinearMath/btAlignedAllocator.h>
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/world/headless_engine.h"

namespace {

constexpr int kBoxes = 400;
constexpr int kQueries = 1024;
constexpr int kBuffer = 16;
constexpr float kSphereRadius = 0.75f;
constexpr float kRayLength = 10.0f;
constexpr float kCastLength = 5.0f;
constexpr float kCapsuleRadius = 0.3f;
constexpr float kCapsuleHalf = 0.5f;  // from the midpoint to each end sphere's centre

btVector3 Bt(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}

struct Query {
    glm::vec3 point;
    glm::vec3 direction;  // unit
};

// The shared world: a scene with box colliders for us, a btCollisionWorld with the same boxes for
// Bullet.
struct Fixture {
    HeadlessEngine headless;
    engine::Scene& scene = headless.Scene();
    engine::PhysicsWorld* world = nullptr;

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld bullet{&dispatcher, &broadphase, &configuration};
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    std::vector<Query> queries;

    Fixture() {
        std::mt19937 rng(2024);
        auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
        for (int i = 0; i < kBoxes; ++i) {
            const glm::vec3 half(uniform(0.5f, 3.0f), uniform(0.5f, 3.0f), uniform(0.5f, 3.0f));
            const glm::vec3 center(uniform(-50.0f, 50.0f), half.y, uniform(-50.0f, 50.0f));
            const glm::quat rotation = i % 3 == 0 ? glm::angleAxis(uniform(0.0f, 6.28f), glm::vec3(0, 1, 0))
                                                  : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
            engine::GameObject* o = scene.CreateObject("Box");
            o->transform()->SetPositionAndRotation(center, rotation);
            o->AddComponent<engine::BoxCollider>()->SetSize(half * 2.0f);

            shapes.push_back(std::make_unique<btBoxShape>(Bt(half)));
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(shapes.back().get());
            object->setWorldTransform(
                btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w), Bt(center)));
            bullet.addCollisionObject(object.get());
            objects.push_back(std::move(object));
        }
        bullet.updateAabbs();
        world = &engine::PhysicsWorld::Of(scene);
        for (int i = 0; i < kQueries; ++i) {
            const float angle = uniform(0.0f, 6.28f);
            const glm::vec3 dir =
                glm::normalize(glm::vec3(std::cos(angle), uniform(-0.2f, 0.2f), std::sin(angle)));
            queries.push_back({{uniform(-50.0f, 50.0f), uniform(0.5f, 3.0f), uniform(-50.0f, 50.0f)}, dir});
        }
    }
    ~Fixture() {
        for (auto& o : objects) bullet.removeCollisionObject(o.get());
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

// ---- one query of each kind, each side ----

int OursOverlap(Fixture& f, const Query& q) {
    std::array<engine::Collider*, kBuffer> found;
    return f.world->OverlapSphere(q.point, kSphereRadius, found);
}

struct BulletOverlap : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe = nullptr;
    std::array<const btCollisionObject*, kBuffer> found{};
    int count = 0;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        if (cp.getDistance() > 0.0f) return 0;
        const btCollisionObject* other =
            a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject();
        for (int i = 0; i < count; ++i)
            if (found[i] == other) return 0;
        if (count < kBuffer) found[count++] = other;
        return 0;
    }
};

int BulletOverlapQuery(Fixture& f, const Query& q) {
    static btSphereShape sphere(kSphereRadius);
    static btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(q.point)));
    BulletOverlap callback;
    callback.probe = &probe;
    f.bullet.contactTest(&probe, callback);
    return callback.count;
}

int OursRay(Fixture& f, const Query& q) {
    engine::RaycastHit hit;
    return f.world->Raycast(q.point, q.direction, kRayLength, hit) ? 1 : 0;
}

int BulletRay(Fixture& f, const Query& q) {
    const btVector3 from = Bt(q.point), to = Bt(q.point + q.direction * kRayLength);
    btCollisionWorld::ClosestRayResultCallback callback(from, to);
    f.bullet.rayTest(from, to, callback);
    return callback.hasHit() ? 1 : 0;
}

int OursCapsule(Fixture& f, const Query& q) {
    engine::RaycastHit hit;
    const glm::vec3 up(0.0f, kCapsuleHalf, 0.0f);
    return f.world->CapsuleCast(q.point - up, q.point + up, kCapsuleRadius, q.direction, kCastLength, hit)
               ? 1
               : 0;
}

int BulletCapsule(Fixture& f, const Query& q) {
    static btCapsuleShape capsule(kCapsuleRadius, 2.0f * kCapsuleHalf);
    const btTransform from(btQuaternion::getIdentity(), Bt(q.point));
    const btTransform to(btQuaternion::getIdentity(), Bt(q.point + q.direction * kCastLength));
    btCollisionWorld::ClosestConvexResultCallback callback(from.getOrigin(), to.getOrigin());
    f.bullet.convexSweepTest(&capsule, from, to, callback);
    return callback.hasHit() ? 1 : 0;
}

using QueryFn = int (*)(Fixture&, const Query&);

// Seconds per query of `fn` over every query, best of a few rounds.
double SecondsPerQuery(Fixture& f, QueryFn fn) {
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        int sink = 0;
        for (const Query& q : f.queries) sink += fn(f, q);
        benchmark::DoNotOptimize(sink);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count() / kQueries);
    }
    return best;
}

void Run(benchmark::State& state, QueryFn fn, QueryFn other) {
    Fixture& f = Shared();
    for (const Query& q : f.queries) fn(f, q);  // warm the buffers
    std::size_t i = 0;
    long long hits = 0;
    for (auto _ : state) {
        hits += fn(f, f.queries[i]);
        i = (i + 1) % f.queries.size();
    }
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    // Allocations over one more pass of every query (outside the harness's own bookkeeping).
    long long allocations = 0;
    {
        AllocationScope scope;
        int sink = 0;
        for (const Query& q : f.queries) sink += fn(f, q);
        benchmark::DoNotOptimize(sink);
        allocations = scope.Count();
    }
    state.counters["allocs"] = static_cast<double>(allocations) / kQueries;
    if (other) state.counters["bullet_vs_ours"] = SecondsPerQuery(f, other) / SecondsPerQuery(f, fn);
}

void OursOverlapSphere(benchmark::State& s) {
    Run(s, OursOverlap, BulletOverlapQuery);
}
void BulletOverlapSphere(benchmark::State& s) {
    Run(s, BulletOverlapQuery, nullptr);
}
void OursRaycast(benchmark::State& s) {
    Run(s, OursRay, BulletRay);
}
void BulletRaycast(benchmark::State& s) {
    Run(s, BulletRay, nullptr);
}
void OursCapsuleCast(benchmark::State& s) {
    Run(s, OursCapsule, BulletCapsule);
}
void BulletCapsuleCast(benchmark::State& s) {
    Run(s, BulletCapsule, nullptr);
}

// The check every query makes for moved transforms, with nothing moved (400 colliders).
void SyncTransforms(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) f.world->SyncTransforms();
}

// The same check after one collider moved (each iteration moves the next one in turn), and after
// every one moved. The moves (a transform write each) are inside the timing; they run on a world
// of their own, so the query benchmarks' boxes stay where they are.
void SyncAfterMoves(benchmark::State& state, bool all) {
    Fixture f;
    std::vector<engine::Transform*> boxes;
    for (engine::BoxCollider* c : f.scene.FindObjectsOfType<engine::BoxCollider>()) boxes.push_back(c->transform());
    f.world->SyncTransforms();
    std::size_t next = 0;
    float offset = 0.001f;
    auto move = [&](engine::Transform* t) { t->SetPosition(t->Position() + glm::vec3(offset, 0.0f, 0.0f)); };
    for (auto _ : state) {
        if (all) {
            for (engine::Transform* t : boxes) move(t);
        } else {
            move(boxes[next]);
            next = (next + 1) % boxes.size();
        }
        if (all || next == 0) offset = -offset;  // back and forth, so nothing drifts
        f.world->SyncTransforms();
    }
    state.counters["moved"] = all ? static_cast<double>(boxes.size()) : 1.0;
}
void SyncTransformsOneMoved(benchmark::State& s) {
    SyncAfterMoves(s, false);
}
void SyncTransformsAllMoved(benchmark::State& s) {
    SyncAfterMoves(s, true);
}

// A crowd of 200 kinematic capsule bodies on a floor, in a scene of its own. Each iteration turns
// one of them (in turn) and casts a ray down onto the floor beside it: the check for moved
// transforms then finds one changed body among all of them, as when characters turn one after
// another between their ground probes.
void RayAfterOneTurned(benchmark::State& state) {
    constexpr int kBodies = 200;
    HeadlessEngine headless;
    engine::Scene& scene = headless.Scene();
    engine::GameObject* floor = scene.CreateObject("Floor");
    floor->transform()->SetPosition({0.0f, -0.5f, 0.0f});
    floor->AddComponent<engine::BoxCollider>()->SetSize({60.0f, 1.0f, 60.0f});
    std::vector<engine::Transform*> bodies;
    for (int i = 0; i < kBodies; ++i) {
        engine::GameObject* o = scene.CreateObject("Body");
        o->transform()->SetPosition({static_cast<float>(i % 15) * 1.2f - 9.0f, 0.0f,
                                     static_cast<float>(i / 15) * 1.2f - 9.0f});
        o->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        auto* capsule = o->AddComponent<engine::CapsuleCollider>();
        capsule->SetRadius(0.4f);
        capsule->SetHeight(1.9f);
        bodies.push_back(o->transform());
    }
    engine::PhysicsWorld& world = engine::PhysicsWorld::Of(scene);
    world.SyncTransforms();
    int next = 0;
    float angle = 0.0f;
    int hits = 0;
    for (auto _ : state) {
        engine::Transform* t = bodies[static_cast<std::size_t>(next)];
        angle += 0.01f;
        t->SetRotation(glm::angleAxis(angle, glm::vec3(0.0f, 1.0f, 0.0f)));
        engine::RaycastHit hit;
        hits += world.Raycast(t->Position() + glm::vec3(0.6f, 1.0f, 0.0f), {0.0f, -1.0f, 0.0f}, 10.0f, hit) ? 1 : 0;
        next = (next + 1) % kBodies;
    }
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(OursOverlapSphere)->Name("Physics/OverlapSphere/Ours");
BENCHMARK(BulletOverlapSphere)->Name("Physics/OverlapSphere/Bullet");
BENCHMARK(OursRaycast)->Name("Physics/Raycast/Ours");
BENCHMARK(BulletRaycast)->Name("Physics/Raycast/Bullet");
BENCHMARK(OursCapsuleCast)->Name("Physics/CapsuleCast/Ours");
BENCHMARK(BulletCapsuleCast)->Name("Physics/CapsuleCast/Bullet");
BENCHMARK(SyncTransforms)->Name("Physics/SyncTransforms/400");
BENCHMARK(SyncTransformsOneMoved)->Name("Physics/SyncTransforms/400/OneMoved");
BENCHMARK(SyncTransformsAllMoved)->Name("Physics/SyncTransforms/400/AllMoved");
BENCHMARK(RayAfterOneTurned)->Name("Physics/RayAfterOneTurned/200");
