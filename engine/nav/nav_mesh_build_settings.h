#pragma once
// NavMeshBuildSettings: the agent the navigation mesh is built for, and the voxel resolution.
//
// Every surface of one level shares one set of settings: the level is a single tiled mesh, and its
// tiles are built with the settings of the surface that first filled the empty mesh (a surface with
// different settings is built with the mesh's settings, and a warning says so).
//
// Defaults suit an agent of radius 0.5 m and height 2 m: cells of 0.25 m erode exactly one radius
// (2 cells) from walls, and tiles of 64 cells are 16 m wide.
#include "engine/core/binder.h"

namespace engine {

struct NavMeshBuildSettings {
    // Distance kept from walls and ledges. [Units: m] [Limit: > 0]
    float agentRadius = 0.5f;
    // Clearance the agent needs above the ground. [Units: m] [Limit: > 0]
    float agentHeight = 2.0f;
    // Highest step the agent walks up or down. [Units: m] [Limit: >= 0]
    float agentClimb = 0.4f;
    // Steepest walkable slope. [Units: degrees] [Limit: 0..89]
    float agentSlope = 45.0f;
    // Width of a voxel on the ground plane. [Units: m] [Limit: 0.05..2]
    float cellSize = 0.25f;
    // Height of a voxel. [Units: m] [Limit: 0.02..1]
    float cellHeight = 0.1f;
    // Width of a tile in cells. [Limit: 16..256]
    int tileSize = 64;
    // Walkable pieces smaller than this that connect to nothing larger (box tops, ledges) are left
    // out of the mesh, so that nothing is placed or planned on them. [Units: m^2] [Limit: >= 0]
    float minIslandArea = 5.0f;

    void Fields(Binder& b);
    // Width (and depth) of a tile. [Units: m]
    float TileWidth() const { return cellSize * static_cast<float>(tileSize); }
    // Same build (every field equal).
    bool operator==(const NavMeshBuildSettings&) const = default;
};

}  // namespace engine
