#pragma once
// NavArea: the kinds of ground the navigation mesh distinguishes.
//
// Every walkable polygon carries one area index. Queries and agents take an area MASK (bit i set =
// area i may be used); `kAllAreas` accepts every area. Each area has a travel cost multiplier
// (NavMeshWorld::SetAreaCost). Geometry marked `kNotWalkable` still blocks (it is an obstacle) but
// never becomes ground.
namespace engine::NavArea {

inline constexpr int kWalkable = 0;
inline constexpr int kNotWalkable = 1;
inline constexpr int kJump = 2;
// Areas are 0 .. kCount-1. [Limit: a mask uses bits 0..15]
inline constexpr int kCount = 16;
inline constexpr int kAllAreas = -1;

}  // namespace engine::NavArea
