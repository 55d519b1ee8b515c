#pragma once
// StateHash: a fingerprint of the game's state — every object of the active scene in its order
// (name, whether it is active, world position and rotation), every character's health, and the
// random source's seed — so that two ways of running the same game can be compared frame for frame.
#include <cstdint>
#include <string>

namespace engine {
class Engine;
}

std::uint64_t StateHash(engine::Engine& engine);
// The hash as 16 hexadecimal digits.
std::string StateHashText(std::uint64_t hash);
