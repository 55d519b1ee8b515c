// Navigation benchmarks: building one room and a whole 12-room level, path queries, and agents
// stepping. Counters: "tiles" (tiles built), "allocs" (heap allocations per iteration once warm,
// operator new and Detour's allocator; it must be 0 for Nav/Path and Nav/Agents/*).
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_world.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/world/headless_world.h"

namespace {

using Sources = std::vector<engine::NavMeshBuildSource>;

void AddBox(Sources& s, const glm::vec3& c, const glm::vec3& size) {
    s.push_back(engine::NavMeshBuildSource::Box(glm::translate(glm::mat4(1.0f), c), size));
}

constexpr float kRoomHalf = 10.0f;  // rooms are 20 x 20 m
constexpr float kSpacing = 32.0f;   // room centres: corridors of 12 m between neighbours
constexpr float kDoorHalf = 1.5f;
constexpr float kWallH = 3.0f;

// A wall along one side of a room, with a door in its middle when `door`.
void Wall(Sources& s, const glm::vec3& c, bool alongX, float offset, bool door) {
    const float h = kRoomHalf, t = 0.5f, y = c.y + kWallH * 0.5f;
    auto piece = [&](float from, float to) {
        const float mid = (from + to) * 0.5f, len = to - from;
        if (alongX)
            AddBox(s, {c.x + mid, y, c.z + offset}, {len, kWallH, t});
        else
            AddBox(s, {c.x + offset, y, c.z + mid}, {t, kWallH, len});
    };
    if (door) {
        piece(-h, -kDoorHalf);
        piece(kDoorHalf, h);
    } else {
        piece(-h, h);
    }
}

// A furnished room: floor, walls with doors (+x, -x, +z, -z), four pillars and two crates.
Sources Room(const glm::vec3& c, const bool doors[4]) {
    Sources s;
    AddBox(s, c + glm::vec3(0, -0.25f, 0), {2 * kRoomHalf, 0.5f, 2 * kRoomHalf});
    const float edge = kRoomHalf - 0.25f;
    Wall(s, c, false, edge, doors[0]);
    Wall(s, c, false, -edge, doors[1]);
    Wall(s, c, true, edge, doors[2]);
    Wall(s, c, true, -edge, doors[3]);
    for (float x : {-5.0f, 5.0f})
        for (float z : {-5.0f, 5.0f}) AddBox(s, c + glm::vec3(x, 1.5f, z), {1, 3, 1});
    AddBox(s, c + glm::vec3(2, 0.5f, -7), {2, 1, 2});
    AddBox(s, c + glm::vec3(-7, 0.5f, 2), {2, 1, 2});
    return s;
}

// A corridor between two room centres on the same row or column.
Sources Corridor(const glm::vec3& a, const glm::vec3& b) {
    Sources s;
    const bool alongX = a.z == b.z;
    const glm::vec3 mid = (a + b) * 0.5f;
    const float len = (alongX ? std::abs(b.x - a.x) : std::abs(b.z - a.z)) - 2 * kRoomHalf;
    const float y = mid.y + kWallH * 0.5f, side = kDoorHalf + 0.25f;
    if (alongX) {
        AddBox(s, {mid.x, mid.y - 0.25f, mid.z}, {len, 0.5f, 2 * kDoorHalf});
        AddBox(s, {mid.x, y, mid.z + side}, {len, kWallH, 0.5f});
        AddBox(s, {mid.x, y, mid.z - side}, {len, kWallH, 0.5f});
    } else {
        AddBox(s, {mid.x, mid.y - 0.25f, mid.z}, {2 * kDoorHalf, 0.5f, len});
        AddBox(s, {mid.x + side, y, mid.z}, {0.5f, kWallH, len});
        AddBox(s, {mid.x - side, y, mid.z}, {0.5f, kWallH, len});
    }
    return s;
}

// Twelve rooms on a 4 x 3 grid, joined as a tree by 11 corridors: each row in a line, the rows
// joined at their first column.
struct Level {
    std::vector<Sources> rooms, corridors;
    std::vector<glm::vec3> centres;
};

Level MakeLevel() {
    Level level;
    auto centre = [](int i, int j) {
        return glm::vec3(kSpacing * static_cast<float>(i), 0, kSpacing * static_cast<float>(j));
    };
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i) {
            const bool doors[4] = {i<3, i> 0, i == 0 && j < 2, i == 0 && j > 0};
            level.rooms.push_back(Room(centre(i, j), doors));
            level.centres.push_back(centre(i, j));
            if (i < 3) level.corridors.push_back(Corridor(centre(i, j), centre(i + 1, j)));
            if (i == 0 && j < 2) level.corridors.push_back(Corridor(centre(i, j), centre(i, j + 1)));
        }
    return level;
}

void BuildLevel(engine::NavMeshWorld& world, const Level& level) {
    const engine::NavMeshBuildSettings settings;
    for (const auto& r : level.rooms) world.AddData(r, settings);
    for (const auto& c : level.corridors) world.AddData(c, settings);
    world.Flush();
}

void BuildRoom(benchmark::State& state) {
    engine::NavMeshWorld world;
    const bool doors[4] = {true, true, true, true};
    // Placed inside one tile's span, as a room seldom is: it touches 2 x 2 tiles.
    const Sources room = Room({24, 0, 24}, doors);
    const engine::NavMeshBuildSettings settings;
    const auto id = world.AddData(room, settings);
    world.Flush();
    for (auto _ : state) {
        world.UpdateData(id, room, settings);
        world.Flush();
    }
    state.counters["tiles"] = world.LastBuiltTileCount();
}

void BuildWholeLevel(benchmark::State& state) {
    const Level level = MakeLevel();
    engine::NavMeshWorld world;
    for (auto _ : state) {
        world.Clear();
        BuildLevel(world, level);
    }
    state.counters["tiles"] = world.TileCount();
}

void PathQuery(benchmark::State& state) {
    const Level level = MakeLevel();
    engine::NavMeshWorld world;
    BuildLevel(world, level);
    // Between every pair of rooms, corner to corner.
    std::vector<std::pair<glm::vec3, glm::vec3>> pairs;
    for (const auto& a : level.centres)
        for (const auto& b : level.centres)
            if (a != b) pairs.push_back({a + glm::vec3(-8, 0, -8), b + glm::vec3(8, 0, 8)});
    engine::NavMeshPath path;
    world.CalculatePath(pairs[0].first, pairs[0].second, path);
    std::size_t next = 0;
    int complete = 0;
    long long allocations = 0;
    for (auto _ : state) {
        const auto& [from, to] = pairs[next];
        next = (next + 1) % pairs.size();
        AllocationScope count;  // the query's allocations only, not the harness's loop
        complete +=
            world.CalculatePath(from, to, path) && path.Status() == engine::NavMeshPathStatus::PathComplete;
        allocations += count.Count();
        benchmark::DoNotOptimize(path.Corners().data());
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["complete"] = benchmark::Counter(complete, benchmark::Counter::kAvgIterations);
}

void Agents(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const Level level = MakeLevel();
    HeadlessWorld headless({.seed = 7, .navigation = true});
    engine::NavMeshWorld& world = engine::NavMesh::World();
    BuildLevel(world, level);
    engine::Scene& scene = headless.Scene();
    std::vector<engine::NavMeshAgent*> agents;
    auto pick = [&] {
        const int room = engine::Random::Range(0, static_cast<int>(level.centres.size()));
        const float dx = engine::Random::Range(-8.0f, 8.0f);
        const float dz = engine::Random::Range(-8.0f, 8.0f);
        return level.centres[static_cast<std::size_t>(room)] + glm::vec3(dx, 0, dz);
    };
    for (int i = 0; i < count; ++i) {
        engine::GameObject* o = scene.CreateObject("Agent");
        o->transform()->SetPosition(pick());
        auto* agent = o->AddComponent<engine::NavMeshAgent>();
        agent->SetAutoStep(false);
        agent->SetDestination(pick());
        agents.push_back(agent);
    }
    // A new destination for every agent that has arrived (a plan inside the step, as in play).
    auto step = [&] {
        for (auto* agent : agents) {
            if (agent->RemainingDistance() < 0.1f) agent->SetDestination(pick());
            agent->Step(0.02f);
        }
    };
    for (int i = 0; i < 50; ++i) step();  // warm up
    long long allocations = 0;
    for (auto _ : state) {
        AllocationScope count;  // the step's allocations only, not the harness's loop
        step();
        allocations += count.Count();
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    agents.clear();
}

}  // namespace

BENCHMARK(BuildRoom)->Name("Nav/BuildRoom")->Unit(benchmark::kMillisecond);
BENCHMARK(BuildWholeLevel)->Name("Nav/BuildLevel")->Unit(benchmark::kMillisecond);
BENCHMARK(PathQuery)->Name("Nav/Path")->Unit(benchmark::kMicrosecond);
BENCHMARK(Agents)->Name("Nav/Agents")->Arg(25)->Arg(100)->Unit(benchmark::kMicrosecond);
