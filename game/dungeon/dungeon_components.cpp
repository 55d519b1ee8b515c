/*
 * Makes the dungeon's component types known to the component registry in one call, which has to
 * run before a template or scene naming them is loaded.
 */
#include "game/dungeon/dungeon_components.h"

#include "engine/assets/component_registry.h"
#include "game/dungeon/breakable_placement.h"
#include "game/dungeon/character_wave_enemy.h"
#include "game/dungeon/exit_blocker.h"
#include "game/dungeon/level_overview_camera.h"
#include "game/dungeon/level_prefab_sticher.h"
#include "game/dungeon/light_probe_baker.h"
#include "game/dungeon/nav_mesh_baker.h"
#include "game/dungeon/room_prefab.h"
#include "game/dungeon/timed_exit.h"
#include "game/dungeon/trap_placement.h"
#include "game/dungeon/wave_enemy.h"

void RegisterDungeonComponents() {
    using namespace LevelGeneration;
    // A new dungeon component needs its include above and its type in this list.
    engine::ComponentRegistry::Register<LevelPrefabSticher, RoomPrefab, ExitBlocker, NavMeshBaker,
                                        LightProbeBaker, WaveEnemy, CharacterWaveEnemy, TimedExit, LevelOverviewCamera,
                                        BreakablePlacement, TrapPlacement>();
}
