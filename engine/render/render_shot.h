#pragma once
// RenderShot: renders a scene offscreen and writes the last frame as a PNG — `quillo shot`.
//
// Opens an offscreen GL context (SDL's offscreen video driver: no display needed), loads
// `sceneName` into the engine (empty: keep the active scene), runs `frames` frames of 1/60 s
// through a GlRenderer of `width` × `height`, reads the final frame back before any swap, turns
// it the right way up and writes it to `outPng`. The engine's content scenes and component types
// must be registered first. False, with the reason in `error`, on any failure.
#include <filesystem>
#include <string>

namespace engine {

class Engine;

struct ShotOptions {
    std::string scene;          // empty: the active scene as it is
    int frames = 30;            // [Limit: >= 1]
    int width = 1280;           // [Units: pixels] [Limit: 1..8192]
    int height = 720;           // [Units: pixels] [Limit: 1..8192]
    int msaaSamples = 4;
    std::filesystem::path contentRoot;  // textures; empty: the content folder as found
};

bool RenderShot(Engine& engine, const ShotOptions& options, const std::filesystem::path& outPng, std::string& error);
// The same with the common options.
bool RenderShot(Engine& engine, const std::string& sceneName, int frames, int width, int height,
                const std::filesystem::path& outPng, std::string& error);

}  // namespace engine
