#pragma once
// Registers the dungeon's component types with the component registry, so that templates and
// scenes can name them: LevelPrefabSticher, RoomPrefab, ExitBlocker, NavMeshBaker,
// LightProbeBaker, WaveEnemy, TimedExit, LevelOverviewCamera, BreakablePlacement, TrapPlacement.
void RegisterDungeonComponents();
