/*
 * Ties each build setting to its authored name, then gives the range its value has to lie in,
 * after the bindings so that the checks see bound values.
 */
#include "engine/nav/nav_mesh_build_settings.h"

namespace engine {

void NavMeshBuildSettings::Fields(Binder& b) {
    b("agentRadius", agentRadius);
    b("agentHeight", agentHeight);
    b("agentClimb", agentClimb);
    b("agentSlope", agentSlope);
    b("cellSize", cellSize);
    b("cellHeight", cellHeight);
    b("tileSize", tileSize);
    b("minIslandArea", minIslandArea);
    b.RequireRange("agentRadius", agentRadius, 0.01f, 100.0f);
    b.RequireRange("agentHeight", agentHeight, 0.01f, 100.0f);
    b.RequireRange("agentClimb", agentClimb, 0.0f, 100.0f);
    // Stops short of 90 degrees, where the ground would be a vertical wall.
    b.RequireRange("agentSlope", agentSlope, 0.0f, 89.0f);
    b.RequireRange("cellSize", cellSize, 0.05f, 2.0f);
    b.RequireRange("cellHeight", cellHeight, 0.02f, 1.0f);
    // With the cellSize range above, TileWidth() spans 0.05 * 16 = 0.8 m to 2 * 256 = 512 m.
    b.RequireRange("tileSize", tileSize, 16, 256);
    b.RequireRange("minIslandArea", minIslandArea, 0.0f, 1e6f);
}

}  // namespace engine
